#pragma once
// One entry of a playlist on its way into PlaylistTracks: the playlist writes it when the
// entry is appended; finishing it serves the decks and moves the progress bar.
#include "library/sources/iBasePlaylistTrack.h"

class iBaseLibrary;

class iBaseFileReadPlaylistTrack : public iBasePlaylistTrack {
public:
    explicit iBaseFileReadPlaylistTrack(iBaseLibrary& library) : library_(library) {}

    void FinishedParsingThisPlaylistTrack() override;

private:
    iBaseLibrary& library_;
};
