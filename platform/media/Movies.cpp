#include "media/Movies.h"

#include "fourcc/FourCC.h"
#include "media/MediaRegistry.h"
#include "media/SourceCache.h"
#include "media/TimeScale.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/Status.h"

#include <cmath>
#include <vector>

namespace platform::media {

namespace {

std::shared_ptr<const Media> MediaOf(const TrackStream& stream) {
    auto media = std::make_shared<Media>();
    media->mediaType = stream.mediaType;
    media->formatCode = stream.formatCode;
    media->timeScale = stream.timeScale;
    media->duration = stream.duration;
    media->layout = stream.layout;
    media->channels = int32_t(ChannelCount(stream.layout));
    return media;
}

// One segment over the whole sound; silence as long as the container says when the audio
// could not be decoded (a protected track keeps its duration).
std::shared_ptr<const EditList> EditsOf(const std::shared_ptr<const TrackSource>& source, size_t index) {
    const TrackStream& stream = source->streams[index];
    if (!stream.sound || stream.sound->frames() == 0)
        return std::make_shared<const EditList>(Silence(stream.duration));
    // Aliasing: the sound keeps the whole source alive, which is what the cache's weak
    // reference watches.
    std::shared_ptr<const SoundSource> sound(source, stream.sound.get());
    return std::make_shared<const EditList>(EditList({Segment{stream.sound->frames(), sound, 0}}));
}

void DisposeLocked(MediaRegistry& registry, int32_t movieID, const Movie& movie) {
    // The stream lets go of the movie first, then its inserts are finalized, then it goes.
    if (movie.player)
        movie.player->shutDown();
    for (const int32_t trackID : movie.trackIDs) {
        if (const auto track = registry.tracks.find(trackID))
            registry.media.remove(track->mediaID);
        registry.tracks.remove(trackID);
    }
    registry.movies.remove(movieID);
}

// The player's sound as the registry will give it: the first enabled sound track's.
void GiveSound(MoviePlayer& player, const std::vector<std::shared_ptr<Track>>& tracks) {
    for (const auto& track : tracks)
        if (track->enabled && track->media->mediaType == FourCC("soun")) {
            player.setSound(track->edits, track->media->channels, track->media->timeScale);
            return;
        }
}

int32_t AddMovie(const std::shared_ptr<const TrackSource>& source, std::shared_ptr<Movie> movie,
                 int32_t* outMovie) {
    std::vector<std::shared_ptr<Track>> tracks;
    for (size_t i = 0; source && i < source->streams.size(); ++i) {
        auto track = std::make_shared<Track>();
        track->enabled = source->streams[i].enabled;
        track->media = MediaOf(source->streams[i]);
        track->edits = EditsOf(source, i);
        tracks.push_back(std::move(track));
    }
    // A pitch-kept player makes and primes its stretchers when it gets its sound, which takes up
    // to a few hundred milliseconds: it does so before the movie is registered, while no one else
    // can reach it, and not under the registry's lock, which the main thread takes for every
    // movie call (a deck's time display stood still for that long at each load). Under the lock
    // the same sound given again changes nothing.
    if (movie->player)
        GiveSound(*movie->player, tracks);
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const int32_t movieID = registry.movies.add(movie);
    bool complete = movieID != 0;
    for (size_t i = 0; complete && i < tracks.size(); ++i) {
        const auto& track = tracks[i];
        track->movieID = movieID;
        track->mediaID = registry.media.add(track->media);
        const int32_t trackID = registry.tracks.add(track);
        movie->trackIDs.push_back(trackID);
        complete = track->mediaID != 0 && trackID != 0;
    }
    if (!complete) {
        DisposeLocked(registry, movieID, *movie);
        return status::kMemFullErr;
    }
    registry.syncPlayer(*movie);
    *outMovie = movieID;
    return status::kNoErr;
}

} // namespace

int32_t NewMovieFromProperties(const NewMovieProperties& properties, int32_t* outMovie) {
    if (!outMovie)
        return status::kParamErr;
    auto movie = std::make_shared<Movie>();
    movie->active = properties.active;
    movie->preservesPitch = properties.preservesPitch;
    movie->context = properties.audioContext != 0 ? audio::FindAudioContext(properties.audioContext)
                                                  : audio::DefaultDeviceContext();
    if (!movie->context)
        return status::kInvalidAudioContext;
    std::shared_ptr<audio::OpenDevice> device;
    if (const int32_t err = audio::DeviceOutputs::Acquire(movie->context->deviceID(), &device))
        return err;
    movie->player = std::make_shared<MoviePlayer>(std::move(device), movie->preservesPitch);
    if (!movie->player->attached())
        return status::kTooManyVoices;
    std::shared_ptr<const TrackSource> source;
    if (properties.dataRef) {
        if (const int32_t err = OpenSource(*properties.dataRef, properties.cancel, &source))
            return err;
        for (const auto& stream : source->streams)
            if (stream.mediaType == FourCC("soun") && stream.timeScale > 0) {
                movie->timeScale = stream.timeScale;
                break;
            }
    }
    return AddMovie(source, std::move(movie), outMovie);
}

int32_t DisposeMovie(int32_t movie) {
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto object = registry.movies.find(movie);
    if (!object)
        return status::kInvalidMovie;
    DisposeLocked(registry, movie, *object);
    return status::kNoErr;
}

int32_t GetMovieTimeScale(int32_t movie, int32_t* outScale) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outScale,
                      [](const Movie& m, const MediaRegistry&) { return m.timeScale; });
}

int32_t SetMovieTimeScale(int32_t movie, int32_t scale) {
    if (scale <= 0)
        return status::kParamErr;
    return ChangeObject(&MediaRegistry::movies, movie, status::kInvalidMovie, [&](Movie& m, MediaRegistry&) {
        m.timeScale = scale; // the player's position is in its own frames: it stays
        return status::kNoErr;
    });
}

int32_t GetMovieDuration(int32_t movie, int64_t* outDuration) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outDuration,
                      [](const Movie& m, const MediaRegistry& registry) {
                          int64_t duration = 0;
                          for (const auto& track : registry.tracksOf(m))
                              duration = std::max(duration, Rescale(track->edits->frames(),
                                                                    track->media->timeScale, m.timeScale));
                          return duration;
                      });
}

int32_t GetMovieTime(int32_t movie, int64_t* outTime) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outTime,
                      [](const Movie& m, const MediaRegistry&) {
                          return std::llround(m.player->positionFrames() * m.timeScale /
                                              m.player->clockRate());
                      });
}

int32_t SetMovieTimeValue(int32_t movie, int64_t time) {
    if (time < 0)
        return status::kInvalidTime;
    return ChangeObject(&MediaRegistry::movies, movie, status::kInvalidMovie, [&](Movie& m, MediaRegistry&) {
        m.player->seek(double(time) * m.player->clockRate() / m.timeScale);
        return status::kNoErr;
    });
}

int32_t GetMovieActive(int32_t movie, bool* outActive) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outActive,
                      [](const Movie& m, const MediaRegistry&) { return m.active; });
}

int32_t GetMoviePreservesPitch(int32_t movie, bool* outPreservesPitch) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outPreservesPitch,
                      [](const Movie& m, const MediaRegistry&) { return m.preservesPitch; });
}

int32_t GetMovieAudioDevice(int32_t movie, std::string* outDeviceUniqueID) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outDeviceUniqueID,
                      [](const Movie& m, const MediaRegistry&) { return m.context->deviceUniqueID(); });
}

} // namespace platform::media
