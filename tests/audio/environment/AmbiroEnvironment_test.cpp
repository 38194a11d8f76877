// Making the environment of the output mode, and what start-up, shutdown and the rest of
// the program reach of it through their interface, with and without one.
#include "app/AmbiroEnvironment.h"
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/AMB_Mode3.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "support/qt/FakeRack.h"

#include <gtest/gtest.h>

using namespace envtest;

namespace {

// The base class answers false, so a true answer can come only through the virtual call to this
// object.
class MixingEnvironment : public TestEnvironment {
public:
    using TestEnvironment::TestEnvironment;
    bool UsesInternalMixerAndCrossfader() override { return true; }
};

} // namespace

TEST(AmbiroEnvironment, AnswersForTheEnvironmentInUseAndNothingWithoutOne) {
    // Relies on no environment being left in the global pointer, so tests that set one have to
    // release it before they end.
    AmbiroEnvironment environment;
    EXPECT_FALSE(environment.Exists());
    // Without an environment these calls return quietly, and the questions after them are answered
    // with false.
    environment.TaskAllChannels();
    environment.ReleaseDeckMovies(1);
    environment.MasterMovieStop_RemoveAllCallbacks();
    EXPECT_FALSE(environment.MovieIsLoaded(1));
    EXPECT_FALSE(environment.UsesInternalMixerAndCrossfader());

    ToneMovies tones;
    // The global pointer owns the environment. The reference taken next is valid until
    // ReleaseAmbiro and isn't used after it.
    ModAmbiro::Ambiro = std::make_unique<MixingEnvironment>(2);
    AMB_Base& ambiro = *ModAmbiro::Ambiro;
    MasterMoviePlayer master;
    SlaveMoviePlayer slave;
    ambiro.ConvertMovieHandlesToMovies(2, tones.Make({220}), tones.Make({220}));
    // The environment keeps plain pointers to these local players and does not own them.
    ambiro.MasterMoviePlayers[2] = &master;
    ambiro.SlaveMoviePlayers[2] = &slave;
    EXPECT_TRUE(environment.MovieIsLoaded(2));
    EXPECT_FALSE(environment.MovieIsLoaded(1));
    EXPECT_TRUE(environment.UsesInternalMixerAndCrossfader());

    environment.ReleaseDeckMovies(2);
    EXPECT_EQ(ambiro.MasterMovies[2], nullptr);
    EXPECT_EQ(ambiro.SlaveMovies[2], nullptr);
    // This goes further than RemoveMovie, which empties the players but leaves them bound: here
    // the deck's pointers to its players are cleared as well.
    EXPECT_EQ(ambiro.MasterMoviePlayers[2], nullptr);
    EXPECT_EQ(ambiro.SlaveMoviePlayers[2], nullptr);

    ambiro.ConvertMovieHandlesToMovies(1, tones.Make({220}), tones.Make({220}));
    // Only the number is kept. Holding the movie itself would keep it alive and defeat the last
    // check.
    const int32_t kept = ambiro.MasterMovies[1]->Handle();
    environment.ReleaseAmbiro();
    EXPECT_FALSE(environment.Exists());
    EXPECT_FALSE(MovieExists(kept)) << "released with the environment";
}

namespace {

// Notes at each lookup whether an environment was in place.
class WatchingRack : public testsupport::FakeRack {
public:
    // Binding looks up each player through this call, so noting the global pointer here shows its
    // state at the very moment of binding.
    RackControl* Control(std::string_view name, int index) const override {
        environmentDuringLookup.push_back(ModAmbiro::Ambiro != nullptr);
        return FakeRack::Control(name, index);
    }
    // Mutable because the overridden lookup is const.
    mutable std::vector<bool> environmentDuringLookup;
};

} // namespace

TEST(AmbiroEnvironment, TheOutputModeChoosesTheEnvironmentsClass) {
    SavedOutputSettings saved;
    AmbiroEnvironment environment;
    struct Case {
        int mode;
        const std::type_info& type;
    };
    // Modes 2 and 4 share one class. Values outside 1 to 4, tried here as 0, 5 and -1, fall back
    // to the class of mode 3.
    for (const Case& c :
         {Case{1, typeid(AMB_Mode1)}, Case{2, typeid(AMB_Mode2or4)}, Case{3, typeid(AMB_Mode3)},
          Case{4, typeid(AMB_Mode2or4)}, Case{0, typeid(AMB_Mode3)}, Case{5, typeid(AMB_Mode3)},
          Case{-1, typeid(AMB_Mode3)}}) {
        SCOPED_TRACE(c.mode);
        ModOutputs::OutputMode = c.mode;
        // False leaves the players unbound, so no rack is needed. Each pass replaces the
        // environment made by the one before.
        environment.InitialiseAmbiro(false);
        ASSERT_TRUE(environment.Exists());
        // typeid of a reference to a polymorphic object gives the class it was made as, not
        // AMB_Base.
        const AMB_Base& made = *ModAmbiro::Ambiro;
        EXPECT_EQ(typeid(made), c.type);
        EXPECT_EQ(ModAmbiro::Ambiro->MasterMoviePlayers[1], nullptr) << "no players bound";
        // Modes 2 and 4 are the ones that don't mix internally. The fallback values answer as mode
        // 3 does.
        EXPECT_EQ(environment.UsesInternalMixerAndCrossfader(),
                  c.mode == 1 || c.mode == 3 || c.mode == 0 || c.mode == 5 || c.mode == -1);
    }
    environment.ReleaseAmbiro();
}

// The order matters: the old environment is destroyed first, then the new one is built and bound,
// and only then is it put in the global pointer.
TEST(AmbiroEnvironment, ANewEnvironmentReplacesTheOldOneWhichGoesFirst) {
    SavedOutputSettings saved;
    ToneMovies tones;
    ModOutputs::OutputMode = 1;
    {
        WatchingRack rack;
        ModAmbiro::InitialiseAmbiro(true);
        const int32_t old = tones.Make({220});
        // Stored straight into the array, so the environment holds the only reference and the
        // movie's end shows that the environment has gone.
        ModAmbiro::Ambiro->MasterMovies[1] = Movie::OpenMovieHandleMBS(old);
        ModOutputs::OutputMode = 2;
        // Drops the lookups made by the first environment, so that only those of the second are
        // judged.
        rack.environmentDuringLookup.clear();
        ModAmbiro::InitialiseAmbiro(true);
        EXPECT_FALSE(MovieExists(old)) << "the old environment is released";
        // Twelve lookups: three kinds of player for each of four decks.
        EXPECT_EQ(rack.environmentDuringLookup, std::vector<bool>(12, false))
            << "none in place while the new one binds its players";
        EXPECT_EQ(ModAmbiro::Ambiro->StutterMoviePlayers[4],
                  &rack.Get<StutterMoviePlayer>(RackControls::StutterCDSoundPlayer, 4));
    }
    // The rack window is gone: binding the players fails and leaves no environment.
    EXPECT_THROW(ModAmbiro::InitialiseAmbiro(true), NilObjectException);
    // The old environment was released before the failed attempt, so null remains rather than the
    // earlier one.
    EXPECT_EQ(ModAmbiro::Ambiro, nullptr);
}
