/*
 * Edits timelines by building new edit lists and swapping them into the tracks, so a reader still
 * holding an old list is undisturbed. Times arrive in movie units and go through ToMedia into each
 * track's media units before a list is cut or extended. Both edits run under the registry's lock
 * and, when they succeed, finish with syncPlayer, which hands the player the new timeline.
 */
#include "media/MovieEdits.h"

#include "fourcc/FourCC.h"
#include "media/MediaRegistry.h"
#include "media/TimeScale.h"
#include "platform/audio/Status.h"

namespace platform::media {

namespace {

// The stretch [start, start + length) of movie time in a track's media units; both ends
// are converted so that neighbouring stretches meet exactly.
struct Span {
    int64_t start;
    int64_t length;
};
// At 600 movie units and 44100 frames a second, one unit is 73.5 frames. Converting lengths alone
// would round every one-unit stretch alike and drift; taken from their ends, the stretches [0, 1)
// and [1, 2) together make exactly 147 frames.
Span ToMedia(int64_t start, int64_t length, int32_t movieScale, int32_t mediaScale) {
    const int64_t first = Rescale(start, movieScale, mediaScale);
    return {first, Rescale(start + length, movieScale, mediaScale) - first};
}

std::vector<std::shared_ptr<Track>> SoundTracks(const MediaRegistry& registry, const Movie& movie) {
    std::vector<std::shared_ptr<Track>> sound;
    for (auto& track : registry.tracksOf(movie))
        if (track->media->mediaType == FourCC("soun"))
            sound.push_back(std::move(track));
    return sound;
}

bool SameAudio(const Media& a, const Media& b) {
    return a.timeScale == b.timeScale && a.channels == b.channels;
}

// A new sound track in `movie` on the same audio as `model`, with an empty timeline.
int32_t AddTrackLike(MediaRegistry& registry, int32_t movieID, Movie& movie, const Track& model) {
    auto track = std::make_shared<Track>();
    track->movieID = movieID;
    track->enabled = model.enabled;
    track->media = model.media;
    track->edits = std::make_shared<const EditList>();
    // The new track gets its own media id for the shared Media object.
    track->mediaID = registry.media.add(track->media);
    const int32_t trackID = track->mediaID != 0 ? registry.tracks.add(track) : 0;
    if (trackID == 0) {
        // When only the track failed to register, this keeps the table from holding a media entry
        // that no track names.
        registry.media.remove(track->mediaID);
        return status::kMemFullErr;
    }
    movie.trackIDs.push_back(trackID);
    return status::kNoErr;
}

} // namespace

int32_t InsertMovieSegment(int32_t source, int32_t destination, int64_t sourceIn, int64_t sourceDuration,
                           int64_t destinationIn) {
    if (sourceIn < 0 || sourceDuration < 0 || destinationIn < 0)
        return status::kInvalidTime;
    // Locked here and not through ChangeObject, since two movies are needed and locking the same
    // mutex twice would deadlock.
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto from = registry.movies.find(source);
    const auto to = registry.movies.find(destination);
    if (!from || !to)
        return status::kInvalidMovie;
    const auto sourceTracks = SoundTracks(registry, *from);
    auto targetTracks = SoundTracks(registry, *to);
    // The existing pairs are all checked before the first change.
    for (size_t i = 0; i < std::min(sourceTracks.size(), targetTracks.size()); ++i)
        if (!SameAudio(*sourceTracks[i]->media, *targetTracks[i]->media))
            return status::kMediaTypesDontMatch;
    for (size_t i = targetTracks.size(); i < sourceTracks.size(); ++i) {
        if (const int32_t err = AddTrackLike(registry, destination, *to, *sourceTracks[i]))
            return err;
        targetTracks.push_back(registry.tracks.find(to->trackIDs.back()));
    }
    for (size_t i = 0; i < sourceTracks.size(); ++i) {
        const Track& sourceTrack = *sourceTracks[i];
        Track& target = *targetTracks[i];
        const int32_t rate = sourceTrack.media->timeScale;
        const Span copy = ToMedia(sourceIn, sourceDuration, from->timeScale, rate);
        // The source's rate serves for the target too: existing pairs were checked equal, and new
        // tracks share the source's media.
        const Span at = ToMedia(destinationIn, 0, to->timeScale, rate);
        // The piece is cut before the target's list is replaced, so source and destination may be
        // the same movie.
        const EditList piece = sourceTrack.edits->slice(copy.start, copy.length);
        target.edits = std::make_shared<const EditList>(target.edits->inserted(at.start, piece));
    }
    registry.syncPlayer(*to);
    return status::kNoErr;
}

int32_t InsertEmptyMovieSegment(int32_t movie, int64_t destinationIn, int64_t duration) {
    if (destinationIn < 0 || duration < 0)
        return status::kInvalidTime;
    return ChangeObject(
        &MediaRegistry::movies, movie, status::kInvalidMovie, [&](Movie& m, MediaRegistry& r) {
            for (const auto& track : r.tracksOf(m)) {
                const Span gap = ToMedia(destinationIn, duration, m.timeScale, track->media->timeScale);
                track->edits =
                    std::make_shared<const EditList>(track->edits->inserted(gap.start, Silence(gap.length)));
            }
            r.syncPlayer(m);
            return status::kNoErr;
        });
}

} // namespace platform::media
