#pragma once
// A track of an iPod on its way into the song database: its location becomes the file URL of
// the file on the mounted volume, or stays blank.
#include "core/FolderItem.h"
#include "library/sources/iBaseFileReadTrack.h"

class iPodFileReadTrack : public iBaseFileReadTrack {
public:
    iPodFileReadTrack(iBaseLibrary& library, VTracksTable& table, FolderItem volume)
        : iBaseFileReadTrack(library, table), Volume(std::move(volume)) {}

    // `location` is the path on the device, ":" between the names.
    void SetLocation(const QString& location) override;

    FolderItem Volume;
};
