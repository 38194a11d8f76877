/*
 * Looks up the current track; index 0 also gives null, from the list's empty first slot.
 */
#include "library/CDPlayerPlaylist.h"

std::shared_ptr<CDPlayerTrack> CDPlayerPlaylist::CurrentTrack() const {
    if (CurrentTrackIndex < 0 || static_cast<size_t>(CurrentTrackIndex) >= Tracks.size())
        return nullptr;
    return Tracks[static_cast<size_t>(CurrentTrackIndex)];
}
