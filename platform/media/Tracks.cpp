/*
 * Answers questions about movies, tracks and media by integer id, and removes tracks. Each query
 * hands ReadObject the registry table to search, the status for an unknown id and a small function
 * that computes the answer; removal goes through ChangeObject instead. A movie holds only the ids
 * of its tracks, so going from movie to track or back takes another registry lookup, which can
 * find nothing. GetMovieSound copies out what is needed to read the played sound track, and
 * HoldMovieSoundLanes builds on that copy.
 */
#include "media/Tracks.h"

#include "fourcc/FourCC.h"
#include "media/MediaRegistry.h"
#include "media/TimeScale.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <vector>

namespace platform::media {

namespace {

// One row says that media of this type has this characteristic; a type could have several rows.
struct Characteristic {
    uint32_t mediaType;
    uint32_t characteristic;
};
// Both 'vide' and 'sbtl' count as 'eyes', so a search for the visual characteristic also finds
// subtitle tracks. A media type without a row here has no characteristic and is found by media
// type only.
constexpr Characteristic kCharacteristics[] = {
    {FourCC("soun"), FourCC("ears")}, // audio
    {FourCC("vide"), FourCC("eyes")}, // visual
    {FourCC("sbtl"), FourCC("eyes")},
};

bool HasCharacteristic(const Media& media, uint32_t characteristic) {
    return std::any_of(std::begin(kCharacteristics), std::end(kCharacteristics),
                       [&](const Characteristic& c) {
                           return c.mediaType == media.mediaType && c.characteristic == characteristic;
                       });
}

// Walks the movie's tracks in order and returns the id of the index-th match, or 0. For tracks
// 'soun', 'vide', 'soun', index 2 with type 'soun' gives the third track. If the flags name both
// kinds of search, the media type search is used.
int32_t FindTrack(const Movie& movie, const MediaRegistry& registry, int32_t index, uint32_t type,
                  uint32_t flags) {
    int32_t seen = 0;
    for (const int32_t id : movie.trackIDs) {
        const auto track = registry.tracks.find(id);
        if (!track || ((flags & kMovieTrackEnabledOnly) && !track->enabled))
            continue;
        const bool matches = (flags & kMovieTrackMediaType) ? track->media->mediaType == type
                                                            : HasCharacteristic(*track->media, type);
        // The count grows only on a match, so skipped tracks take up no index. It is at least 1
        // when compared, so an index of 0 or below finds nothing.
        if (matches && ++seen == index)
            return id;
    }
    return 0;
}

} // namespace

int32_t GetMovieTrackCount(int32_t movie, int32_t* outCount) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outCount,
                      [](const Movie& m, const MediaRegistry&) { return int32_t(m.trackIDs.size()); });
}

int32_t GetMovieIndTrack(int32_t movie, int32_t index, int32_t* outTrack) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outTrack,
                      [&](const Movie& m, const MediaRegistry&) {
                          // The lower bound is tested first, because a negative index converted to
                          // size_t would become a huge number.
                          return index >= 1 && size_t(index) <= m.trackIDs.size()
                                     ? m.trackIDs[size_t(index) - 1]
                                     : 0;
                      });
}

int32_t GetMovieIndTrackType(int32_t movie, int32_t index, uint32_t type, uint32_t flags, int32_t* outTrack) {
    // Cleared here because the flag check below can return before ReadObject is reached.
    if (outTrack)
        *outTrack = 0;
    if (!(flags & (kMovieTrackMediaType | kMovieTrackCharacteristic)))
        return status::kParamErr;
    return ReadObject(
        &MediaRegistry::movies, movie, status::kInvalidMovie, outTrack,
        [&](const Movie& m, const MediaRegistry& r) { return FindTrack(m, r, index, type, flags); });
}

int32_t DisposeMovieTrack(int32_t track) {
    return ChangeObject(&MediaRegistry::tracks, track, status::kInvalidTrack,
                        [&](Track& t, MediaRegistry& r) {
                            r.media.remove(t.mediaID);
                            r.tracks.remove(track);
                            // The movie's list must drop the id too, or counts and indexes would
                            // still include the track. Later tracks move up: removing 5 from 4, 5,
                            // 6 gives 6 the index 2.
                            if (const auto movie = r.movies.find(t.movieID)) {
                                std::erase(movie->trackIDs, track);
                                // Comes after the erase, so that the player is brought in line
                                // with the list without this track.
                                r.syncPlayer(*movie);
                            }
                            return status::kNoErr;
                        });
}

int32_t GetTrackMovie(int32_t track, int32_t* outMovie) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outMovie,
                      [](const Track& t, const MediaRegistry&) { return t.movieID; });
}

int32_t GetTrackMedia(int32_t track, int32_t* outMedia) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outMedia,
                      [](const Track& t, const MediaRegistry&) { return t.mediaID; });
}

int32_t GetTrackEnabled(int32_t track, bool* outEnabled) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outEnabled,
                      [](const Track& t, const MediaRegistry&) { return t.enabled; });
}

int32_t GetTrackDuration(int32_t track, int64_t* outDuration) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outDuration,
                      [](const Track& t, const MediaRegistry& r) {
                          // The edit list counts in media units, so the movie's time scale is
                          // needed for the conversion: 88200 frames at 44100 per second are 1200
                          // units in a movie of 600 per second. Without its movie the track
                          // reports 0.
                          const auto movie = r.movies.find(t.movieID);
                          return movie ? Rescale(t.edits->frames(), t.media->timeScale, movie->timeScale) : 0;
                      });
}

int32_t GetTrackChannelLayout(int32_t track, ChannelLayout* outLayout) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outLayout,
                      [](const Track& t, const MediaRegistry&) { return t.media->layout; });
}

int32_t GetMediaType(int32_t media, uint32_t* outType) {
    return ReadObject(&MediaRegistry::media, media, status::kInvalidMedia, outType,
                      [](const Media& m, const MediaRegistry&) { return m.mediaType; });
}

int32_t GetMediaTimeScale(int32_t media, int32_t* outScale) {
    return ReadObject(&MediaRegistry::media, media, status::kInvalidMedia, outScale,
                      [](const Media& m, const MediaRegistry&) { return m.timeScale; });
}

int32_t GetMediaDuration(int32_t media, int64_t* outDuration) {
    return ReadObject(&MediaRegistry::media, media, status::kInvalidMedia, outDuration,
                      [](const Media& m, const MediaRegistry&) { return m.duration; });
}

int32_t GetMediaSampleDescriptionFormat(int32_t media, int32_t index, uint32_t* outFormat) {
    // Tested before the lookup, so a wrong index gives kParamErr even for an unknown media id.
    if (index != 1)
        return status::kParamErr;
    return ReadObject(&MediaRegistry::media, media, status::kInvalidMedia, outFormat,
                      [](const Media& m, const MediaRegistry&) { return m.formatCode; });
}

// Collects the answer in a local first and moves it to the caller only after all checks, so
// *outSound is untouched on failure. An unknown movie is reported before a null outSound, and that
// before a missing sound track.
int32_t GetMovieSound(int32_t movie, MovieSound* outSound) {
    MovieSound sound;
    const int32_t err = ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, &sound,
                                   [](const Movie& m, const MediaRegistry& r) {
                                       MovieSound found;
                                       // Asks for the first sound track, counting enabled ones
                                       // only. If there is none, the default MovieSound goes back
                                       // with null edits, which is the sign tested further down.
                                       if (const auto track = r.tracks.find(r.soundTrackID(m, 1, true))) {
                                           // Shares ownership of the constant edit list, which
                                           // keeps it alive for the reader after the track is
                                           // gone.
                                           found.edits = track->edits;
                                           found.sampleRate = track->media->timeScale;
                                           found.channels = track->media->channels;
                                           found.layout = track->media->layout;
                                       }
                                       return found;
                                   });
    if (err)
        return err;
    if (!outSound)
        return status::kParamErr;
    if (!sound.edits)
        return status::kNoSoundTrackInMovie;
    *outSound = std::move(sound);
    return status::kNoErr;
}

// Takes one hold for each distinct source in the timeline and returns them as a single owner: when
// the last copy of the result goes, the holds are released together.
std::shared_ptr<void> HoldMovieSoundLanes(int32_t movie, const std::atomic<bool>& cancel) {
    MovieSound sound;
    if (GetMovieSound(movie, &sound) != status::kNoErr)
        return nullptr;
    auto holds = std::make_shared<std::vector<std::shared_ptr<void>>>();
    // Plain pointers are enough for comparing, since the edit list in `sound` keeps the sources
    // alive until this function returns.
    std::vector<const SoundSource*> held;
    for (const Segment& segment : sound.edits->segments()) {
        // A segment may have no source, and several segments may share one after edits; neither
        // case calls for another hold.
        const SoundSource* source = segment.source.get();
        if (!source || std::find(held.begin(), held.end(), source) != held.end())
            continue;
        // Noted before the hold is requested, so a source that returns none is not asked again for
        // its next segment.
        held.push_back(source);
        if (auto hold = source->holdLanes(cancel))
            holds->push_back(std::move(hold));
    }
    return holds->empty() ? nullptr : holds;
}

} // namespace platform::media
