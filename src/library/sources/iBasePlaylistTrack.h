#pragma once
// One entry of a playlist as a reader hands it over: the track it names, in the numbering of
// the same source's track list. The reader assigns TrackID directly, then appends the entry
// to its playlist, then finishes the entry.
#include <cstdint>

class iBasePlaylistTrack {
public:
    virtual ~iBasePlaylistTrack() = default;

    virtual void FinishedParsingThisPlaylistTrack() {}

    int32_t TrackID = 0;
};
