/*
 * Holds a shared movie and converts between seconds and the movie's own time units. The looping
 * choice is kept in the control, so one made while the player is empty reaches the next movie
 * through SetMovie. Without a movie, the transport calls do nothing.
 */
#include "audio/environment/MoviePlayerControl.h"

#include "media/MoviePlayback.h"
#include "media/Movies.h"

#include <cmath>
#include <limits>

namespace media = platform::media;

void MoviePlayerControl::SetMovie(MovieRef movie) {
    movie_ = std::move(movie);
    if (movie_)
        media::SetMovieLooping(movie_->Handle(), looping_);
}

double MoviePlayerControl::Position() const {
    int32_t scale = 0;
    int64_t time = 0;
    if (!movie_ || media::GetMovieTimeScale(movie_->Handle(), &scale) != 0 || scale <= 0 ||
        media::GetMovieTime(movie_->Handle(), &time) != 0)
        return 0;
    return double(time) / scale;
}

void MoviePlayerControl::SetPosition(double seconds) {
    int32_t scale = 0;
    // NaN and infinity are turned away here because llround has no usable result for them.
    if (!movie_ || !std::isfinite(seconds) || media::GetMovieTimeScale(movie_->Handle(), &scale) != 0)
        return;
    // Movie units, kept inside the movie's time range.
    const double units = std::max(0.0, seconds * scale);
    // At scale 600, 2.5 seconds become 1500 units. The limit is compared as a double first, since
    // rounding a larger value would overflow 64 bits.
    const auto time = units >= double(std::numeric_limits<int64_t>::max())
                          ? std::numeric_limits<int64_t>::max()
                          : int64_t(std::llround(units));
    media::SetMovieTimeValue(movie_->Handle(), time);
}

void MoviePlayerControl::SetLooping(bool looping) {
    looping_ = looping;
    if (movie_)
        media::SetMovieLooping(movie_->Handle(), looping);
}

void MoviePlayerControl::Play() {
    if (movie_)
        media::StartMovie(movie_->Handle());
}

void MoviePlayerControl::Stop() {
    if (movie_)
        media::StopMovie(movie_->Handle());
}
