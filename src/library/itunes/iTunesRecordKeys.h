#pragma once
// The keys of an iTunes library's tracks and playlists that this program reads, and what each
// value becomes on a record. Keys compare ignoring ASCII letter case; a key not listed, or a
// value of another element than its key takes, is passed over.
#include "library/itunes/PlistScalar.h"

#include <cstdint>
#include <string_view>

class iBaseTrack;
class iBasePlaylist;

enum class iTunesTrackKey : uint8_t {
    Unknown,
    TrackID,
    Name,
    Artist,
    Composer,
    Album,
    Grouping,
    Genre,
    Kind,
    TotalTime,
    StartTime,
    TrackNumber,
    TrackCount,
    Year,
    BPM,
    VolumeAdjustment,
    Comments,
    Rating,
    PersistentID,
    HasVideo,
    Location,
};

enum class iTunesPlaylistKey : uint8_t {
    Unknown,
    Name,
    Master,
    PlaylistID,
    PlaylistPersistentID,
    ParentPersistentID,
    AllItems,
    Folder,
    PartyShuffle,
    Podcasts,
    PurchasedMusic,
    Videos,
    SmartInfo,
    Music,
    Movies,
    TVShows,
    Audiobooks,
    // The playlist's entries: an array, read by the reader itself.
    PlaylistItems,
};

iTunesTrackKey LookUpTrackKey(std::string_view key);
iTunesPlaylistKey LookUpPlaylistKey(std::string_view key);

// Texts go to their setters as they stand; integers only when they fit 32 bits; the BPM from an
// integer or a real; "Has Video" and the playlist flags only for <true/> (a <false/> flag is
// false); "Smart Info", whose value is the rule data, for any value but <false/>.
void ApplyTrackValue(iBaseTrack& track, iTunesTrackKey key, const PlistScalar& value);
void ApplyPlaylistValue(iBasePlaylist& playlist, iTunesPlaylistKey key, const PlistScalar& value);
