// The jog wheel turning a real deck: tracks loaded by libAmbiro.so's song loader into the
// environment of output mode 1 (a master and a cue movie a deck) on the virtual device,
// played on by rendering the device.
#include "controls/JogWheel.h"
#include "deck/DeckLoadingFixture.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "support/qt/MouseEvents.h"

namespace {

using namespace deckloading;

// Passing 1 makes DeckLoading install AMB_Mode1, so each deck has a movie in MasterMovies and one
// in SlaveMovies. Time passes in two separate ways: audio moves on when the device is rendered,
// timers when the stepped clock is advanced.
struct JogOnTheVirtualDevice : DeckLoading {
    JogOnTheVirtualDevice() : DeckLoading(1) {}

    JogWheel& Wheel() { return rack.Control<JogWheel>(QStringLiteral("CDJogWheel"), 1); }
    // Loads entry `index` as a drop, through the warm-up the two movies need.
    bool Load(int index) {
        Deck().props.LoadNewTrack_FollowupMethod = 3;
        Deck().LoadNewTrack(index, false);
        // The deck is still locked at this point, so the wait is for the title that announces the
        // warm-up. LoadAsADrop() waits for the unlocking itself, which here needs the clock steps
        // below.
        if (!RunLoopUntil([this] { return Title() == ModLocalisation::Text_CacheingAudio(); }))
            return false;
        clock.AdvanceMs(500);
        clock.AdvanceMs(50);
        return !Deck().props.LockedWhilstLoading;
    }
    // Plays the deck until it is past `seconds`.
    bool PlayPast(double seconds) {
        // Called just for a deck that isn't playing, so one already playing carries on
        // undisturbed.
        if (!Deck().props.IsPlaying)
            Deck().PlayPauseSong();
        return PlayOnUntil(movies, [&] { return Position() > seconds; });
    }
    // Renders `seconds` of the device, the movies tasked as the program's loop does.
    void Render(double seconds) {
        // Ten blocks of 4410 frames make one second at 44100. The count is cut to whole blocks:
        // 0.5 s gives 5, while 0.25 s would give 2.
        for (int block = 0; block < int(seconds * 10); ++block) {
            movies.Render(4410);
            ModAmbiro::Ambiro->TaskAllChannels();
        }
    }
    double Position() { return ModAmbiro::Ambiro->GetPosition(1); }
    static double Seconds(const MovieRef& movie) {
        int64_t time = 0;
        // Starts at 1 so that the division below is defined even if the call leaves it alone.
        int32_t scale = 1;
        platform::media::GetMovieTime(movie->Handle(), &time);
        platform::media::GetMovieTimeScale(movie->Handle(), &scale);
        return double(time) / scale;
    }
    static double Rate(const MovieRef& movie) {
        int32_t rate = 0;
        platform::media::GetMovieRate(movie->Handle(), &rate);
        // The rate is 16.16 fixed point: 65536 is normal speed and 196608 gives exactly 3.0, so
        // tests can compare it with EXPECT_EQ.
        return rate / 65536.0;
    }
    // DeckLoading replaced the scripted environment with the real one, so tests here reach it
    // through this and not through the inherited `env`.
    AMB_Base& Env() { return *ModAmbiro::Ambiro; }
};

TEST_F(JogOnTheVirtualDevice, TheFirstInnerTurnStuttersWhereTheDeckIsThen250DegreesMoveItOneSecond) {
    ASSERT_TRUE(Load(2)); // cued at 0: no start point
    ASSERT_TRUE(PlayPast(0.5));
    const double before = Position();
    SendMouse(Wheel(), QEvent::MouseButtonPress, {51, 25}); // the hole at rest
    SendMouse(Wheel(), QEvent::MouseMove, {60, 25});
    ASSERT_TRUE(Deck().props.IsStuttering);
    // Taken after the stutter began, since the deck may have moved on from `before`; the turn is
    // measured from here.
    const double stutter = Deck().props.LastCueLocation;
    EXPECT_NEAR(stutter, before, 0.05) << "stuttering where it played, moved by nothing";
    // 250 degrees in all, at 4 ms a degree, make the one second expected below.
    for (const int step : {100, 100, 50})
        Wheel().AutoMoveInnerDial(step);
    SendMouse(Wheel(), QEvent::MouseButtonRelease, {60, 25});
    EXPECT_NEAR(Deck().props.LastCueLocation, stutter + 1.0, 1e-9);
    EXPECT_NEAR(Position(), stutter + 1.0, 0.01);
    EXPECT_TRUE(Deck().props.IsStuttering);
}

TEST_F(JogOnTheVirtualDevice, TheRingAt30DegreesPlaysThreeTimesAsFastUntilReleased) {
    ASSERT_TRUE(Load(2));
    ASSERT_TRUE(PlayPast(0.3));
    // Read before the wheel is touched, to compare with the rate after the release.
    const double faderRate = Rate(Env().MasterMovies[1]);
    SendMouse(Wheel(), QEvent::MouseButtonPress, {90, 51});
    SendMouse(Wheel(), QEvent::MouseMove, {73, 12}); // 29.4 degrees
    EXPECT_EQ(Deck().props.CurrentPitchBoost, 3);
    EXPECT_EQ(Rate(Env().MasterMovies[1]), 3);
    const double from = Position();
    Render(0.5);
    // Half a second of device time at rate 3 covers 1.5 s of the track.
    EXPECT_NEAR(Position() - from, 1.5, 0.05);

    SendMouse(Wheel(), QEvent::MouseButtonRelease, {73, 12});
    EXPECT_EQ(Deck().props.CurrentPitchBoost, 0);
    EXPECT_EQ(Rate(Env().MasterMovies[1]), faderRate) << "the tempo fader's rate";
    // The boost must not leave the two movies apart, so the cue movie's own time is compared with
    // the master's.
    EXPECT_NEAR(Seconds(Env().SlaveMovies[1]), Seconds(Env().MasterMovies[1]), 0.001)
        << "the cue movie in step";
    const double released = Position();
    Render(0.5);
    EXPECT_NEAR(Position() - released, 0.5, 0.05);
    EXPECT_TRUE(Deck().props.IsPlaying);
}

TEST_F(JogOnTheVirtualDevice, ABackwardScanThatReachesTheStartCuesTheDeck) {
    ASSERT_TRUE(Load(2));
    ASSERT_TRUE(PlayPast(1.0));
    Wheel().AutoMoveOuterDialToPosition(-120);
    EXPECT_EQ(Deck().props.CurrentPitchBoost, -8);
    // The scan starts little more than 1 s into the track, so 20 s is ample and a scan that never
    // cues fails sooner than the default 60.
    ASSERT_TRUE(PlayOnUntil(
        movies, [&] { return Deck().props.IsCued; }, 20));
    // No mouse release is sent: reaching the start has to let go of the dial, turn it back to 0
    // and end the boost by itself.
    EXPECT_FALSE(Wheel().MovingOuterDial());
    EXPECT_EQ(Wheel().outerAngle(), 0);
    EXPECT_EQ(Deck().props.CurrentPitchBoost, 0);
    EXPECT_NEAR(Position(), 0, 0.01);
}

TEST_F(JogOnTheVirtualDevice, APressWhileTheDeckLoadsIsNotTaken) {
    // Starts the load by hand instead of with Load(), which returns after the warm-up, because the
    // press has to fall while the deck is locked.
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    ASSERT_TRUE(Deck().props.LockedWhilstLoading);
    SendMouse(Wheel(), QEvent::MouseButtonPress, {90, 51});
    EXPECT_FALSE(Wheel().MovingOuterDial());
    SendMouse(Wheel(), QEvent::MouseButtonRelease, {90, 51});
    ASSERT_TRUE(RunLoopUntil([this] { return Title() == ModLocalisation::Text_CacheingAudio(); }));
    clock.AdvanceMs(500);
    clock.AdvanceMs(50);
    // The same point as the refused press, so the lock and not the position made the difference.
    SendMouse(Wheel(), QEvent::MouseButtonPress, {90, 51});
    EXPECT_TRUE(Wheel().MovingOuterDial()) << "taken once the load is done";
    SendMouse(Wheel(), QEvent::MouseButtonRelease, {90, 51});
}

} // namespace
