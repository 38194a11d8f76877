/*
 * Turns movie-layer handles into shared objects and disposes each movie with its last reference. A
 * registry of weak references leads a repeated adoption back to the living object without keeping
 * it alive. The destructor removes the entry, so registry and objects stay in step.
 */
#include "audio/environment/Movie.h"

#include "media/Movies.h"

#include <limits>
#include <map>

namespace media = platform::media;

namespace {

// Handles adopted and still owned by a living object. Never destroyed: a movie released at
// program end, after the statics, still finds it.
std::map<int32_t, std::weak_ptr<Movie>>& Adopted() {
    static auto* adopted = new std::map<int32_t, std::weak_ptr<Movie>>;
    return *adopted;
}

} // namespace

Movie::~Movie() {
    Adopted().erase(handle_);
    media::DisposeMovie(handle_);
}

std::shared_ptr<Movie> Movie::OpenMovieHandleMBS(int64_t handle) {
    if (handle <= 0 || handle > std::numeric_limits<int32_t>::max())
        return nullptr;
    const auto id = int32_t(handle);
    if (const auto found = Adopted().find(id); found != Adopted().end()) {
        if (std::shared_ptr<Movie> existing = found->second.lock())
            return existing;
    }
    int32_t scale = 0;
    // The time scale itself is not used: the query only tests that the handle names a movie.
    if (media::GetMovieTimeScale(id, &scale) != 0)
        return nullptr;
    std::shared_ptr<Movie> movie(new Movie(id));
    Adopted()[id] = movie;
    return movie;
}

double Movie::DurationSeconds() const {
    int32_t scale = 0;
    int64_t duration = 0;
    // Ruling out a scale of 0 protects the division below; 1800 units at scale 600 give 3.0
    // seconds.
    if (media::GetMovieTimeScale(handle_, &scale) != 0 || scale <= 0 ||
        media::GetMovieDuration(handle_, &duration) != 0)
        return 0;
    return double(duration) / scale;
}
