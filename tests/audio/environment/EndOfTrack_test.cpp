// The end-of-track callback over the deck's play modes, and the slaving of a cue movie to
// its master, with short tracks played to their ends on the virtual device.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "core/App.h"
#include "core/ConsoleCapture.h"
#include "core/ModalRecorder.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/MoviesTaskWake.h"
#include "media/TimeBase.h"
#include "support/Tones.h"
#include "support/WaitUntil.h"
#include "support/qt/FakeRack.h"
#include "support/qt/SteppedClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

using namespace envtest;
using testsupport::FakeRack;
namespace media = platform::media;

namespace {

constexpr double kTrackSeconds = 0.2;

class EndOfTrackTest : public ::testing::Test {
protected:
    explicit EndOfTrackTest(int moviesNeeded = 1) {
        ModAmbiro::Ambiro = std::make_unique<TestEnvironment>(moviesNeeded, true);
        env = ModAmbiro::Ambiro.get();
    }
    ~EndOfTrackTest() override {
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
    }

    // Deck 1 as a completed load leaves it: the movie adopted, in its player, the
    // end-of-track callback registered.
    void Load() {
        master = tones.Make({220}, kTrackSeconds);
        env->ConvertMovieHandlesToMovies(1, master, 0);
        env->MasterMoviePlayers[1]->SetMovie(env->MasterMovies[1]);
        ModAmbiro::MasterMovieStop_RegisterCallback(1, master);
    }

    // Plays the master to its end (backwards: from the middle to its start), then services
    // the movies as the main thread's timer does.
    void PlayToEnd(bool backwards = false) {
        media::SetMovieTimeValue(master, backwards ? 60 : 0);
        media::SetMovieRate(master, backwards ? -65536 : 65536);
        tones.Render(int32_t(kRate * kTrackSeconds * 2));
        env->TaskAllChannels();
    }

    ToneMovies tones;
    FakeRack rack;
    AMB_Base* env = nullptr;
    int32_t master = 0;
};

} // namespace

TEST_F(EndOfTrackTest, ThePlayModeDecidesWhatTheDeckDoesAndWhetherTheCallbackComesAgain) {
    struct Case {
        const char* name;
        bool playing;
        int playMode;
        bool jogScan;    // the outer ring is turned
        double jogAngle; // below 0: backwards
        bool backwards;  // the movie plays backwards to its start
        std::vector<std::string> actions;
        bool rearmed;
    };
    const std::vector<Case> cases{
        {"backward jog scan",
         true,
         RackDeck::kContinuous,
         true,
         -15,
         true,
         {"CDJogWheel 1 JogWheelStop", "CDPlayer 1 CueSong"},
         true},
        {"backward jog scan, not playing",
         false,
         RackDeck::kNext,
         true,
         -15,
         true,
         {"CDJogWheel 1 JogWheelStop", "CDPlayer 1 CueSong"},
         true},
        {"not playing", false, RackDeck::kLoop, false, 0, false, {}, true},
        {"continuous",
         true,
         RackDeck::kContinuous,
         false,
         0,
         false,
         {"CDPlayer 1 RunNewAutoTrackStarter"},
         false},
        {"loop",
         true,
         RackDeck::kLoop,
         false,
         0,
         false,
         {"CDPlayer 1 CueSong", "CDPlayer 1 PlayPauseSong"},
         true},
        {"next",
         true,
         RackDeck::kNext,
         false,
         0,
         false,
         {"CDPlayer 1 CueSong", "CDPlayer 1 RunNewAutoTrackStarter"},
         false},
        {"single",
         true,
         RackDeck::kSingle,
         false,
         0,
         false,
         {"CDPlayer 1 SetIsPaused", "CDPlayer 1 CueSong"},
         true},
        {"forward jog into the end",
         true,
         RackDeck::kSingle,
         true,
         0,
         false,
         {"CDPlayer 1 SetIsPaused", "CDPlayer 1 CueSong"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        rack.log.clear();
        rack.Deck(1).isPlaying = c.playing;
        rack.Deck(1).playMode = c.playMode;
        rack.JogWheel(1).movingOuterDial = c.jogScan;
        rack.JogWheel(1).angle = c.jogAngle;
        PlayToEnd(c.backwards);
        EXPECT_EQ(rack.log, c.actions);
        EXPECT_EQ(RateOf(master), 0);

        rack.log.clear();
        rack.JogWheel(1).movingOuterDial = c.jogScan;
        rack.JogWheel(1).angle = c.jogAngle;
        PlayToEnd(c.backwards);
        EXPECT_EQ(rack.log, c.rearmed ? c.actions : std::vector<std::string>{}) << "played to its end again";
        env->RemoveMovie(1);
    }
}

TEST_F(EndOfTrackTest, WithoutTheRackOnlyTheMovieStops) {
    Load();
    ModPrefs::SetMyRack(nullptr);
    rack.Deck(1).isPlaying = true;
    PlayToEnd();
    EXPECT_EQ(RateOf(master), 0);
    EXPECT_TRUE(rack.log.empty());
    ModPrefs::SetMyRack(&rack);
    PlayToEnd();
    EXPECT_TRUE(rack.log.empty()) << "not re-armed";
}

TEST_F(EndOfTrackTest, ASecondRegistrationReplacesTheFirst) {
    Load();
    ModAmbiro::MasterMovieStop_RegisterCallback(1, master);
    rack.Deck(1).isPlaying = true;
    rack.Deck(1).playMode = RackDeck::kContinuous;
    PlayToEnd();
    EXPECT_EQ(rack.log, (std::vector<std::string>{"CDPlayer 1 RunNewAutoTrackStarter"}))
        << "one procedure at one end: one track change";
}

TEST_F(EndOfTrackTest, RemovingIsHarmlessTwiceAndClearsAllEightEntries) {
    ModAmbiro::MasterMovieStop_RemoveCallback(2);
    ModAmbiro::MasterMovieStop_RemoveCallback(2);
    std::vector<int32_t> movies;
    for (int deck = 1; deck <= 4; ++deck) {
        movies.push_back(tones.Make({220}, kTrackSeconds));
        ModAmbiro::MasterMovieStop_RegisterCallback(deck, movies.back());
        EXPECT_NE(ModAmbiro::MasterMovieStop_CallbackPointer[size_t(deck)], 0);
        EXPECT_TRUE(ModAmbiro::MasterMovieStop_ProcUPP[size_t(deck)]);
    }
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    for (int deck = 0; deck <= 4; ++deck) {
        EXPECT_EQ(ModAmbiro::MasterMovieStop_CallbackPointer[size_t(deck)], 0) << deck;
        EXPECT_FALSE(ModAmbiro::MasterMovieStop_ProcUPP[size_t(deck)]) << deck;
    }
    // A removed callback never fires.
    media::SetMovieRate(movies[0], 65536);
    tones.Render(int32_t(kRate * kTrackSeconds * 2));
    EXPECT_EQ(media::MoviesTask(), 0);
}

TEST_F(EndOfTrackTest, AnErrorInACallbackGoesToTheUnhandledExceptionReport) {
    App app;
    ModalRecorder recorder;
    ConsoleCapture console;
    Load();
    rack.Remove(RackControls::CDJogWheel, 1);
    rack.Deck(1).isPlaying = true;
    EXPECT_NO_THROW(PlayToEnd());
    ASSERT_EQ(recorder.Messages().size(), 1);
    EXPECT_TRUE(recorder.Messages()[0].contains(QStringLiteral("NilObjectException")))
        << recorder.Messages()[0].toStdString();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(RateOf(master), 0) << "the movie stopped before the error";
}

namespace {

// Deck 1 of an environment whose tasking timer runs on a stepped clock.
class MovieTaskingTest : public ::testing::Test {
protected:
    ~MovieTaskingTest() override { EndEnvironment(); }

    // Plays deck 1's track to its end in `playMode`; the callback has come due.
    void PlayToEnd(int playMode) {
        ModAmbiro::Ambiro = std::make_unique<TestEnvironment>(1, true);
        const int32_t master = tones.Make({220}, kTrackSeconds);
        ModAmbiro::Ambiro->ConvertMovieHandlesToMovies(1, master, 0);
        ModAmbiro::MasterMovieStop_RegisterCallback(1, master);
        rack.Deck(1).isPlaying = true;
        rack.Deck(1).playMode = playMode;
        media::SetMovieRate(master, 65536);
        tones.Render(int32_t(kRate * kTrackSeconds * 2));
    }

    void EndEnvironment() {
        if (!ModAmbiro::Ambiro)
            return;
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
    }

    SteppedClock clock;
    ToneMovies tones;
    FakeRack rack;
};

} // namespace

TEST_F(MovieTaskingTest, WhileAnEnvironmentExistsItsTimerDeliversCallbacksEveryTenMilliseconds) {
    PlayToEnd(RackDeck::kSingle);
    clock.AdvanceMs(9);
    EXPECT_TRUE(rack.log.empty());
    clock.AdvanceMs(1);
    EXPECT_EQ(rack.log, (std::vector<std::string>{"CDPlayer 1 SetIsPaused", "CDPlayer 1 CueSong"}));
    EndEnvironment();
    EXPECT_EQ(clock.ArmedTimers(), 0) << "no servicing without an environment";
}

TEST_F(MovieTaskingTest, ACallbackComingDueWakesTheMainThreadWithoutWaitingForTheTimer) {
    // The stepped clock never moves: only the wake can have the callback delivered. A deck in
    // loop mode is silent from its track's end until the main thread has cued and played it.
    PlayToEnd(RackDeck::kLoop);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !rack.log.empty();
        },
        std::chrono::seconds(10)))
        << "the end-of-track callback waits for the tasking timer";
    EXPECT_EQ(rack.log, (std::vector<std::string>{"CDPlayer 1 CueSong", "CDPlayer 1 PlayPauseSong"}));
    // Delivered, the wake is spent: the event loop does not call again and again.
    pollfd wake{platform::media::MoviesTaskWakeDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 0), 0) << "the wake stays pending after its callback ran";
}

namespace {

class SlavingTest : public EndOfTrackTest {
protected:
    SlavingTest() : EndOfTrackTest(2) {}

    // Deck 1 with a master and a cue movie of a mono tone, heard on channels 0 and 1,
    // enslaved and with its end-of-track callback registered after, as a two-movie load does.
    void LoadSlaved(bool preservesPitch = false) {
        master = tones.Make({220}, 4, preservesPitch);
        cue = tones.Make({220}, 4, preservesPitch);
        env->ConvertMovieHandlesToMovies(1, master, cue);
        env->MasterMoviePlayers[1]->SetMovie(env->MasterMovies[1]);
        env->SlaveMoviePlayers[1]->SetMovie(env->SlaveMovies[1]);
        EXPECT_EQ(ModQuicktimeExtensions::MapMovieToMonoDeviceChannel(master, 0), 0);
        EXPECT_EQ(ModQuicktimeExtensions::MapMovieToMonoDeviceChannel(cue, 1), 0);
        ModAmbiro::Slaved_Shared_EnslaveMovies(1, master, cue);
        ModAmbiro::MasterMovieStop_RegisterCallback(1, master);
    }

    int32_t cue = 0;
};

} // namespace

TEST_F(SlavingTest, TheCueStartsAtTheMastersRateOnceTheCallbackRanAndStopsWithIt) {
    LoadSlaved();
    env->SetPreferredRate(1, 1.08);
    env->StartMovie(1);
    EXPECT_EQ(RateOf(cue), 0);
    tones.Render(512);
    env->TaskAllChannels();
    EXPECT_EQ(RateOf(cue), 65536) << "its own preferred rate; the master's clock adds the tempo";
    const auto playing = tones.Render(kRate / 2);
    EXPECT_NEAR(testsupport::ToneFrequency(playing[1], kRate), 220 * 1.08, 1.5);
    EXPECT_NEAR(testsupport::ToneFrequency(playing[0], kRate), 220 * 1.08, 1.5);

    env->StopMovie(1);
    const auto stopped = tones.Render(kRate / 10);
    EXPECT_LT(testsupport::Rms(stopped[1], 1024), 1e-4) << "stopped with its master";
}

TEST_F(SlavingTest, TheCuePlaysAgainAfterItsTrackPlayedToItsEnd) {
    // Its own rate is set once, by the callback of the first play: an end of track stops the
    // master's clock and must leave it, or every later play of the deck has a silent cue.
    for (const bool preservesPitch : {false, true}) {
        SCOPED_TRACE(preservesPitch ? "pitch kept: the cue shares the master's stretch" : "plain");
        LoadSlaved(preservesPitch);
        int32_t scale = 0;
        media::GetMovieTimeScale(master, &scale);
        env->StartMovie(1);
        tones.Render(512);
        env->TaskAllChannels();
        media::SetMovieTimeValue(master, int64_t(3.8 * scale));
        const auto end = tones.Render(kRate / 2);
        env->TaskAllChannels();
        EXPECT_EQ(RateOf(master), 0) << "stopped at its end";
        EXPECT_LT(testsupport::Rms(end[1], end[1].size() - 1024), 1e-6) << "the cue stopped there too";

        for (int play = 0; play < 2; ++play) { // from the start as a cue does, then on from the end
            SCOPED_TRACE(play);
            media::SetMovieTimeValue(master, play == 0 ? 0 : int64_t(3.9 * scale));
            env->StartMovie(1);
            const auto again = tones.Render(kRate / 20);
            env->TaskAllChannels();
            EXPECT_GT(testsupport::Rms(again[0], 1024), 0.1) << "the master";
            EXPECT_GT(testsupport::Rms(again[1], 1024), 0.1) << "the cue";
            tones.Render(kRate / 5);
        }
        env->RemoveMovie(1);
    }
}

TEST_F(SlavingTest, RemovingTheDeckCancelsTheSlavingAndAQueuedFiringIsNotDelivered) {
    for (const bool byNewLoad : {false, true}) {
        SCOPED_TRACE(byNewLoad ? "ConvertMovieHandlesToMovies" : "RemoveMovie");
        LoadSlaved();
        env->StartMovie(1);
        tones.Render(512); // the slaving callback comes due and waits for the main thread
        if (byNewLoad)
            env->ConvertMovieHandlesToMovies(1, tones.Make({220}), tones.Make({220}));
        else
            env->RemoveMovie(1);
        EXPECT_EQ(ModAmbiro::SlaveMoviesCallBackPointer[1], 0);
        EXPECT_FALSE(ModAmbiro::SlaveMoviesProcUPP[1]);
        EXPECT_EQ(media::MoviesTask(), 0) << "cancelled: never delivered";
        EXPECT_EQ(RateOf(cue), byNewLoad ? 0 : -99)
            << "a new load keeps the old cue in its player until bound";
        env->RemoveMovie(1);
    }
}

TEST_F(SlavingTest, AFiringForAnEmptiedCuePlayerDoesNothing) {
    LoadSlaved();
    env->SlaveMoviePlayers[1]->SetMovie(nullptr);
    EXPECT_NO_THROW(ModAmbiro::SlaveMovies_CallbackProc(0, 1));
    EXPECT_EQ(RateOf(cue), 0);
}
