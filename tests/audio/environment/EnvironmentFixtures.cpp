/*
 * Each helper passes one handle to the movie layer; the rates start at -99, so a query that writes
 * nothing stands out from a stopped movie's 0.
 */
#include "audio/environment/EnvironmentFixtures.h"

#include "media/MoviePlayback.h"
#include "media/Movies.h"

namespace media = platform::media;

namespace envtest {

int32_t RateOf(int32_t movie) {
    int32_t rate = -99;
    media::GetMovieRate(movie, &rate);
    return rate;
}

int32_t PreferredRateOf(int32_t movie) {
    int32_t rate = -99;
    media::GetMoviePreferredRate(movie, &rate);
    return rate;
}

bool MovieExists(int32_t movie) {
    int32_t scale = 0;
    return media::GetMovieTimeScale(movie, &scale) == 0;
}

} // namespace envtest
