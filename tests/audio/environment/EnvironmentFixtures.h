#pragma once
// An environment of the base class with the two answers the output modes give it (a deck's
// movie is loaded; how many movies a deck needs), tone movies on the virtual device as the
// song loader hands them over (handles not yet adopted), and the movies' rates.
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Base.h"

#include <cstdint>
#include <vector>

namespace envtest {

inline constexpr int kRate = VirtualDeviceMovies::kRate;
inline constexpr const char* kVirtualDevice = "quendal.virtual";

class TestEnvironment : public AMB_Base {
public:
    explicit TestEnvironment(int moviesNeeded = 1, bool initialiseMoviePlayers = false)
        : AMB_Base(initialiseMoviePlayers), moviesNeeded_(moviesNeeded) {}
    bool MovieIsLoaded(int deck) override { return MasterMovies.at(size_t(deck)) != nullptr; }
    int NumberOfMoviesNeeded() override { return moviesNeeded_; }

private:
    int moviesNeeded_;
};

// Stopped tone movies on the two-channel virtual device.
class ToneMovies : public VirtualDeviceMovies {
public:
    ToneMovies() : VirtualDeviceMovies(2) {}
    int32_t Make(const std::vector<double>& frequencies, double seconds = 4, bool preservesPitch = false) {
        return StoppedMovie(frequencies, seconds, preservesPitch, 0.25);
    }
};

// The rate of the movie (16.16), and its preferred rate.
int32_t RateOf(int32_t movie);
int32_t PreferredRateOf(int32_t movie);
// Whether the handle still names a movie.
bool MovieExists(int32_t movie);

} // namespace envtest
