#pragma once
// A deck's track list: the tracks in play order at indexes 1 to the upper bound (index 0
// holds nothing) and the deck's current track. Builders append to Tracks; the deck sets
// CurrentTrackIndex as it loads tracks.
#include "library/CDPlayerTrack.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDPlayerPlaylist {
public:
    std::vector<std::shared_ptr<CDPlayerTrack>> Tracks{nullptr};
    // -1 until the deck loads a track.
    int32_t CurrentTrackIndex = -1;

    // The track at CurrentTrackIndex; null when the index lies outside Tracks.
    std::shared_ptr<CDPlayerTrack> CurrentTrack() const;
};
