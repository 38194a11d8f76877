/*
 * Maps the key names of track and playlist records to enum values, and carries a key's value to
 * the matching setter. A caller first looks the key up, then passes the result with the scalar to
 * ApplyTrackValue or ApplyPlaylistValue. Unknown keys and values of the wrong kind are passed over
 * in silence, so the target keeps what it had. Adding a key takes an enum value, a table row with
 * the array size raised, and a case in the matching switch.
 */
#include "library/itunes/iTunesRecordKeys.h"

#include "library/sources/iBasePlaylist.h"
#include "library/sources/iBaseTrack.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace {

// Longer keys than this are none of ours.
constexpr size_t kLongestKey = 32;

// Finds a key whatever the case of its ASCII letters, using a fixed buffer so that a lookup
// allocates nothing once the map exists. "Track ID" is lowered to "track id" and found; a name not
// in the table gives Unknown.
template <typename Key, size_t N>
Key LookUp(const std::array<std::pair<std::string_view, Key>, N>& table, std::string_view key) {
    // Built on the first call and kept for each pair of Key and N, not for each table. Two tables
    // with the same enum and the same length would share the map of whichever was used first. The
    // views in it point at string literals, which live as long as the program.
    static const std::unordered_map<std::string_view, Key> byName(table.begin(), table.end());
    // Must come before the copy below, which writes one byte for each byte of the key into a
    // buffer of kLongestKey bytes. A key of exactly 32 bytes still fits.
    if (key.size() > kLongestKey)
        return Key::Unknown;
    std::array<char, kLongestKey> lowered{};
    for (size_t at = 0; at < key.size(); ++at) {
        const char c = key[at];
        // Lowers A to Z by hand, so the result does not depend on the locale and the bytes of
        // multi-byte UTF-8 characters pass unchanged.
        lowered[at] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    // The view takes the key's own length, since the buffer is not cut at a terminator and its
    // unused tail is zeros.
    const auto found = byName.find(std::string_view(lowered.data(), key.size()));
    return found == byName.end() ? Key::Unknown : found->second;
}

// Names must be in lower case and at most kLongestKey bytes long, or LookUp can never match them.
// The array size has to equal the number of rows: too small does not compile, but too large adds
// rows with an empty name.
constexpr std::array<std::pair<std::string_view, iTunesTrackKey>, 20> kTrackKeys{{
    {"track id", iTunesTrackKey::TrackID},
    {"name", iTunesTrackKey::Name},
    {"artist", iTunesTrackKey::Artist},
    {"composer", iTunesTrackKey::Composer},
    {"album", iTunesTrackKey::Album},
    {"grouping", iTunesTrackKey::Grouping},
    {"genre", iTunesTrackKey::Genre},
    {"kind", iTunesTrackKey::Kind},
    {"total time", iTunesTrackKey::TotalTime},
    {"start time", iTunesTrackKey::StartTime},
    {"track number", iTunesTrackKey::TrackNumber},
    {"track count", iTunesTrackKey::TrackCount},
    {"year", iTunesTrackKey::Year},
    {"bpm", iTunesTrackKey::BPM},
    {"volume adjustment", iTunesTrackKey::VolumeAdjustment},
    {"comments", iTunesTrackKey::Comments},
    {"rating", iTunesTrackKey::Rating},
    {"persistent id", iTunesTrackKey::PersistentID},
    {"has video", iTunesTrackKey::HasVideo},
    {"location", iTunesTrackKey::Location},
}};

// The same rules hold as for the track table. "name" stands in both tables with different
// meanings, which is why tracks and playlists are looked up separately.
constexpr std::array<std::pair<std::string_view, iTunesPlaylistKey>, 17> kPlaylistKeys{{
    {"name", iTunesPlaylistKey::Name},
    {"master", iTunesPlaylistKey::Master},
    {"playlist id", iTunesPlaylistKey::PlaylistID},
    {"playlist persistent id", iTunesPlaylistKey::PlaylistPersistentID},
    {"parent persistent id", iTunesPlaylistKey::ParentPersistentID},
    {"all items", iTunesPlaylistKey::AllItems},
    {"folder", iTunesPlaylistKey::Folder},
    {"party shuffle", iTunesPlaylistKey::PartyShuffle},
    {"podcasts", iTunesPlaylistKey::Podcasts},
    {"purchased music", iTunesPlaylistKey::PurchasedMusic},
    {"videos", iTunesPlaylistKey::Videos},
    {"smart info", iTunesPlaylistKey::SmartInfo},
    {"music", iTunesPlaylistKey::Music},
    {"movies", iTunesPlaylistKey::Movies},
    {"tv shows", iTunesPlaylistKey::TVShows},
    {"audiobooks", iTunesPlaylistKey::Audiobooks},
    {"playlist items", iTunesPlaylistKey::PlaylistItems},
}};

// Calls the setter only when the element has a text form. An empty string still counts as text and
// is set, whereas a true, false or data element leaves the track untouched.
void SetText(const PlistScalar& value, iBaseTrack& track, void (iBaseTrack::*setter)(const QString&)) {
    if (const std::optional<QString> text = value.Text())
        (track.*setter)(*text);
}

// A number that does not parse or does not fit 32 bits leaves the field as it was: "3000000000" is
// ignored, not wrapped to a negative value.
void SetInteger(const PlistScalar& value, iBaseTrack& track, void (iBaseTrack::*setter)(int32_t)) {
    if (const std::optional<int32_t> number = value.Integer32())
        (track.*setter)(*number);
}

void SetText(const PlistScalar& value, iBasePlaylist& playlist,
             void (iBasePlaylist::*setter)(const QString&)) {
    if (const std::optional<QString> text = value.Text())
        (playlist.*setter)(*text);
}

// Can raise a flag but never lower it, so a false element has the same effect as an absent key and
// the playlist's initial state stands.
void SetFlag(const PlistScalar& value, iBasePlaylist& playlist, void (iBasePlaylist::*setter)(bool)) {
    if (value.IsTrue())
        (playlist.*setter)(true);
}

} // namespace

iTunesTrackKey LookUpTrackKey(std::string_view key) {
    return LookUp(kTrackKeys, key);
}

iTunesPlaylistKey LookUpPlaylistKey(std::string_view key) {
    return LookUp(kPlaylistKeys, key);
}

// Each case names the setter and, through the helper, the kind of value it accepts. The switch has
// no default, so a compiler that warns about unhandled enum values can point out a key added
// without a case.
void ApplyTrackValue(iBaseTrack& track, iTunesTrackKey key, const PlistScalar& value) {
    switch (key) {
    case iTunesTrackKey::Unknown:
        return;
    case iTunesTrackKey::TrackID:
        return SetInteger(value, track, &iBaseTrack::SetTrackID);
    case iTunesTrackKey::Name:
        return SetText(value, track, &iBaseTrack::SetTitle);
    case iTunesTrackKey::Artist:
        return SetText(value, track, &iBaseTrack::SetArtist);
    case iTunesTrackKey::Composer:
        return SetText(value, track, &iBaseTrack::SetComposer);
    case iTunesTrackKey::Album:
        return SetText(value, track, &iBaseTrack::SetAlbum);
    case iTunesTrackKey::Grouping:
        return SetText(value, track, &iBaseTrack::SetGrouping);
    case iTunesTrackKey::Genre:
        return SetText(value, track, &iBaseTrack::SetGenre);
    case iTunesTrackKey::Kind:
        return SetText(value, track, &iBaseTrack::SetKind);
    case iTunesTrackKey::TotalTime:
        return SetInteger(value, track, &iBaseTrack::SetTotalTime);
    case iTunesTrackKey::StartTime:
        return SetInteger(value, track, &iBaseTrack::SetStartTime);
    case iTunesTrackKey::TrackNumber:
        return SetInteger(value, track, &iBaseTrack::SetTrackNumber);
    case iTunesTrackKey::TrackCount:
        return SetInteger(value, track, &iBaseTrack::SetTrackCount);
    case iTunesTrackKey::Year:
        return SetInteger(value, track, &iBaseTrack::SetYear);
    // Goes through Number, not SetInteger, because a tempo may be written as an integer or a real:
    // "128" and "128.5" both reach the setter.
    case iTunesTrackKey::BPM:
        if (const std::optional<float> tempo = value.Number())
            track.SetBPMFromSingle(*tempo);
        return;
    case iTunesTrackKey::VolumeAdjustment:
        return SetInteger(value, track, &iBaseTrack::SetVolumeAdjustment);
    case iTunesTrackKey::Comments:
        return SetText(value, track, &iBaseTrack::SetComments);
    case iTunesTrackKey::Rating:
        return SetInteger(value, track, &iBaseTrack::SetRating);
    case iTunesTrackKey::PersistentID:
        return SetText(value, track, &iBaseTrack::SetPersistentID);
    // This setter takes text, so the true element is turned into the word "true"; for a false one
    // nothing is called.
    case iTunesTrackKey::HasVideo:
        if (value.IsTrue())
            track.SetHasVideo(QStringLiteral("true"));
        return;
    // The location is handed on as it stands in the file, with entities decoded but no other
    // conversion made here.
    case iTunesTrackKey::Location:
        return SetText(value, track, &iBaseTrack::SetLocation);
    }
}

// Most playlist keys are flags, raised by a true element. Text keys and the playlist's number
// follow the same rule as for tracks: a value that does not fit changes nothing.
void ApplyPlaylistValue(iBasePlaylist& playlist, iTunesPlaylistKey key, const PlistScalar& value) {
    switch (key) {
    // PlaylistItems is a known key, so the lookup can tell it from Unknown, but it has no scalar
    // value to apply here.
    case iTunesPlaylistKey::Unknown:
    case iTunesPlaylistKey::PlaylistItems:
        return;
    case iTunesPlaylistKey::Name:
        return SetText(value, playlist, &iBasePlaylist::SetTitle);
    case iTunesPlaylistKey::Master:
        return SetFlag(value, playlist, &iBasePlaylist::SetMaster);
    // Written out in place because the integer helper above takes only track setters.
    case iTunesPlaylistKey::PlaylistID:
        if (const std::optional<int32_t> id = value.Integer32())
            playlist.SetPlaylistID(*id);
        return;
    case iTunesPlaylistKey::PlaylistPersistentID:
        return SetText(value, playlist, &iBasePlaylist::SetPlaylistPersistentID);
    case iTunesPlaylistKey::ParentPersistentID:
        return SetText(value, playlist, &iBasePlaylist::SetParentPersistentID);
    case iTunesPlaylistKey::AllItems:
        return SetFlag(value, playlist, &iBasePlaylist::SetAllItems);
    case iTunesPlaylistKey::Folder:
        return SetFlag(value, playlist, &iBasePlaylist::SetFolder);
    case iTunesPlaylistKey::PartyShuffle:
        return SetFlag(value, playlist, &iBasePlaylist::SetPartyShuffle);
    case iTunesPlaylistKey::Podcasts:
        return SetFlag(value, playlist, &iBasePlaylist::SetPodcasts);
    case iTunesPlaylistKey::PurchasedMusic:
        return SetFlag(value, playlist, &iBasePlaylist::SetPurchasedMusic);
    case iTunesPlaylistKey::Videos:
        return SetFlag(value, playlist, &iBasePlaylist::SetVideos);
    // The presence of this key is what marks a smart playlist, and its value may be a data
    // element, which SetFlag would ignore. Anything but an explicit false therefore counts.
    case iTunesPlaylistKey::SmartInfo:
        if (value.kind != PlistScalar::Kind::False)
            playlist.SetSmartPlaylist(true);
        return;
    case iTunesPlaylistKey::Music:
        return SetFlag(value, playlist, &iBasePlaylist::SetMusic);
    case iTunesPlaylistKey::Movies:
        return SetFlag(value, playlist, &iBasePlaylist::SetMovies);
    case iTunesPlaylistKey::TVShows:
        return SetFlag(value, playlist, &iBasePlaylist::SetTVShows);
    case iTunesPlaylistKey::Audiobooks:
        return SetFlag(value, playlist, &iBasePlaylist::SetAudiobooks);
    }
}
