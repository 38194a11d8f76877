// What start-up, shutdown and the rest of the program reach of the environment in
// ModAmbiro::Ambiro through their interface, with and without one.
#include "audio/AudioEnvironmentStandIn.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "audio/environment/ModAmbiro.h"

#include <gtest/gtest.h>

using namespace envtest;

namespace {

class MixingEnvironment : public TestEnvironment {
public:
    using TestEnvironment::TestEnvironment;
    bool UsesInternalMixerAndCrossfader() override { return true; }
};

} // namespace

TEST(AudioEnvironmentStandIn, AnswersForTheEnvironmentInUseAndNothingWithoutOne) {
    AudioEnvironmentStandIn environment;
    // With no environment set, each of these calls has to do nothing rather than follow a null
    // pointer.
    environment.TaskAllChannels();
    environment.ReleaseDeckMovies(1);
    environment.MasterMovieStop_RemoveAllCallbacks();
    EXPECT_FALSE(environment.MovieIsLoaded(1));
    EXPECT_FALSE(environment.UsesInternalMixerAndCrossfader());

    ToneMovies tones;
    ModAmbiro::Ambiro = std::make_unique<MixingEnvironment>(2);
    AMB_Base& ambiro = *ModAmbiro::Ambiro;
    MasterMoviePlayer master;
    SlaveMoviePlayer slave;
    ambiro.ConvertMovieHandlesToMovies(2, tones.Make({220}), tones.Make({220}));
    // Bound by hand because this environment was made without a rack. Deck 1 gets neither movies
    // nor players and has to read as not loaded.
    ambiro.MasterMoviePlayers[2] = &master;
    ambiro.SlaveMoviePlayers[2] = &slave;
    EXPECT_TRUE(environment.MovieIsLoaded(2));
    EXPECT_FALSE(environment.MovieIsLoaded(1));
    EXPECT_TRUE(environment.UsesInternalMixerAndCrossfader());

    // Clears the movies and the pointers to the two local players, so the environment no longer
    // refers to either.
    environment.ReleaseDeckMovies(2);
    EXPECT_EQ(ambiro.MasterMovies[2], nullptr);
    EXPECT_EQ(ambiro.SlaveMovies[2], nullptr);
    EXPECT_EQ(ambiro.MasterMoviePlayers[2], nullptr);
    EXPECT_EQ(ambiro.SlaveMoviePlayers[2], nullptr);
    // The global pointer outlasts the test, so it is emptied here for tests that expect no
    // environment.
    ModAmbiro::Ambiro.reset();
}
