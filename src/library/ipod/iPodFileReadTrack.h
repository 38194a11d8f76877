#pragma once
// A track of an iPod on its way into the song database: its location becomes the file URL of
// the file on the mounted volume, or stays blank.
#include "library/ipod/iPodLocation.h"
#include "library/sources/iBaseFileReadTrack.h"

class iPodFileReadTrack : public iBaseFileReadTrack {
public:
    // `volume` outlives the record: the source keeps it during the import.
    iPodFileReadTrack(iBaseLibrary& library, VTracksTable& table, const iPodLocation& volume)
        : iBaseFileReadTrack(library, table), volume_(volume) {}

    // `location` is the path on the device, ":" between the names.
    void SetLocation(const QString& location) override;

private:
    const iPodLocation& volume_;
};
