#pragma once
// The audio plug-in library as start-up checks it: without it no deck could ever load a
// track, so a library that is missing or does not load ends the program at once.
#include <QString>

class AudioPlugInLibrary {
public:
    virtual ~AudioPlugInLibrary() = default;
    // Empty when the library loaded; otherwise why it did not, naming its file.
    virtual QString LoadFailure() const = 0;
};
