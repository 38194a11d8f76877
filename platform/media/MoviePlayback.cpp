/*
 * Turns movie and track handles into calls on the movie's player or changes of stored fields,
 * under the registry's lock except for the start quality. Setters with limits check them first,
 * then pass a small function to ChangeObject, whose result becomes the call's status; getters use
 * ReadObject in a similar way. Fixed-point rates are converted at this boundary, as the player
 * works in plain numbers. Volumes take a longer path: they are stored in the movie or track, and
 * syncPlayer then passes both on as gains.
 */
#include "media/MoviePlayback.h"

#include "media/MediaRegistry.h"
#include "platform/audio/Status.h"

#include <cmath>

namespace platform::media {

namespace {

// Runs `change` on the movie under the registry's lock: kInvalidMovie for a stale handle.
template <typename Change>
int32_t WithMovie(int32_t movie, Change change) {
    return ChangeObject(&MediaRegistry::movies, movie, status::kInvalidMovie,
                        [&](Movie& m, MediaRegistry& r) { return change(m, r); });
}

// Both limits are allowed: 4194304 and -4194304, 64 times normal speed either way.
bool RateInRange(int32_t rate) {
    return rate >= -kMaxMovieRate && rate <= kMaxMovieRate;
}

} // namespace

int32_t SetMovieRate(int32_t movie, int32_t rate) {
    if (!RateInRange(rate))
        return status::kParamErr;
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        // Rate 98304 becomes 1.5, and -65536 becomes -1.
        m.player->setRate(rate / 65536.0);
        return status::kNoErr;
    });
}

int32_t GetMovieRate(int32_t movie, int32_t* outRate) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outRate,
                      [](const Movie& m, const MediaRegistry&) {
                          // Rounded, not cut off, so a small floating-point error in the player's
                          // rate does not lower the result by one step.
                          return int32_t(std::lround(m.player->rate() * 65536.0));
                      });
}

int32_t SetMoviePreferredRate(int32_t movie, int32_t rate) {
    if (!RateInRange(rate))
        return status::kParamErr;
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        // Only stored: the player's rate does not change until StartMovie uses it.
        m.preferredRate = rate;
        return status::kNoErr;
    });
}

int32_t GetMoviePreferredRate(int32_t movie, int32_t* outRate) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outRate,
                      [](const Movie& m, const MediaRegistry&) { return m.preferredRate; });
}

int32_t StartMovie(int32_t movie) {
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        m.player->setRate(m.preferredRate / 65536.0);
        return status::kNoErr;
    });
}

int32_t StopMovie(int32_t movie) {
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        // The preferred rate stays, so StartMovie resumes with it.
        m.player->setRate(0);
        return status::kNoErr;
    });
}

int32_t SetMovieVolume(int32_t movie, int16_t volume) {
    return WithMovie(movie, [&](Movie& m, MediaRegistry& r) {
        m.volume = volume;
        // syncPlayer also hands over the timeline again and applies the first enabled sound
        // track's volume alongside.
        r.syncPlayer(m);
        return status::kNoErr;
    });
}

int32_t GetMovieVolume(int32_t movie, int16_t* outVolume) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outVolume,
                      [](const Movie& m, const MediaRegistry&) { return m.volume; });
}

int32_t SetTrackVolume(int32_t track, int16_t volume) {
    return ChangeObject(&MediaRegistry::tracks, track, status::kInvalidTrack,
                        [&](Track& t, MediaRegistry& r) {
                            t.volume = volume;
                            // A track whose movie is gone keeps the new volume and the call still
                            // returns kNoErr. syncPlayer reads the first enabled sound track, so
                            // the volume of another track is stored without changing the gains.
                            if (const auto movie = r.movies.find(t.movieID))
                                r.syncPlayer(*movie);
                            return status::kNoErr;
                        });
}

int32_t GetTrackVolume(int32_t track, int16_t* outVolume) {
    return ReadObject(&MediaRegistry::tracks, track, status::kInvalidTrack, outVolume,
                      [](const Track& t, const MediaRegistry&) { return t.volume; });
}

int32_t SetMoviePitch(int32_t movie, float cents) {
    // Refuses NaN and infinities before the lock is taken; a finite value is passed on as it is.
    if (!std::isfinite(cents))
        return status::kParamErr;
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        m.player->setPitchCents(cents);
        return status::kNoErr;
    });
}

int32_t GetMoviePitch(int32_t movie, float* outCents) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outCents,
                      [](const Movie& m, const MediaRegistry&) { return m.player->pitchCents(); });
}

int32_t SetMovieRenderQuality(int32_t movie, uint32_t quality) {
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        m.player->setQuality(quality);
        return status::kNoErr;
    });
}

int32_t GetMovieRenderQuality(int32_t movie, uint32_t* outQuality) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outQuality,
                      [](const Movie& m, const MediaRegistry&) { return m.player->quality(); });
}

void SetStartRenderQuality(uint32_t quality) {
    // Takes no handle and no registry lock: the setting belongs to the player class, not to one
    // movie.
    MoviePlayer::setStartQuality(quality);
}

int32_t PrerollMovie(int32_t movie, int64_t time, int32_t rate) {
    if (time < 0)
        return status::kInvalidTime;
    if (!RateInRange(rate))
        return status::kParamErr;
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        // Movie time becomes player clock units: time 1200 at 600 units a second and a clock rate
        // of 44100 gives 88200. The cast to double keeps fractions that integer division would
        // drop.
        m.player->preroll(double(time) * m.player->clockRate() / m.timeScale, rate / 65536.0);
        return status::kNoErr;
    });
}

int32_t SetMovieLooping(int32_t movie, bool looping) {
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        m.player->setLooping(looping);
        return status::kNoErr;
    });
}

int32_t GetMovieLooping(int32_t movie, bool* outLooping) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outLooping,
                      [](const Movie& m, const MediaRegistry&) { return m.player->looping(); });
}

int32_t GetMovieDeviceChannelLayout(int32_t movie, ChannelLayout* outLayout) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outLayout,
                      [](const Movie& m, const MediaRegistry&) {
                          ChannelLayout layout;
                          layout.tag = kLayoutTagUseDescriptions;
                          // The place in the list is the device channel: labels 1, 2, 0 give three
                          // descriptions, left, right and nothing.
                          for (const uint32_t label : m.player->channelLabels())
                              layout.descriptions.push_back({label, 0, {0, 0, 0}});
                          return layout;
                      });
}

int32_t SetMovieDeviceChannelLayout(int32_t movie, const ChannelLayout& layout) {
    if (layout.tag != kLayoutTagUseDescriptions)
        return status::kParamErr;
    // Copied before the lock is taken, so the allocations do not hold up other calls. The list
    // goes to the player at whatever length the layout has.
    std::vector<uint32_t> labels;
    for (const auto& description : layout.descriptions)
        labels.push_back(description.label);
    return WithMovie(movie, [&](Movie& m, MediaRegistry&) {
        m.player->setChannelLabels(labels);
        return status::kNoErr;
    });
}

int32_t GetMovieSummaryStreamDescription(int32_t movie, StreamDescription* outDescription) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outDescription,
                      [](const Movie& m, const MediaRegistry&) {
                          return FloatDescription(m.player->deviceRate(), uint32_t(m.player->channels()));
                      });
}

} // namespace platform::media
