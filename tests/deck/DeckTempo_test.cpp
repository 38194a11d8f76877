// A deck's speed: what SetTempo, the pitch bend and the stutter moves ask of the audio
// environment, and a playing deck's rate and pitch heard on the virtual device.
#include "audio/SavedOutputSettings.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "deck/DeckFixture.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <cmath>

namespace media = platform::media;

namespace {

using DeckTempo = DeckOnTestRack;

TEST_F(DeckTempo, APlayingDeckTakesTheFadersRateWithThePitchPitchLockCallsFor) {
    struct Case {
        int fader;
        double bend;
        bool pitchLock;
        QStringList calls;
    };
    // The fader's 1000 stands for ten percent, so it gives 1.1, and -250 gives 0.975. The bend is
    // added and not multiplied: 0.975 + 0.32 = 1.295. Pitch stays at 1 with pitch lock on and
    // follows the rate without it.
    const Case cases[] = {
        {1000, 0, true, {"SetRate 1 1.1", "SetPreferredRate 1 1.1", "SetPitch 1 1"}},
        {1000, 0, false, {"SetRate 1 1.1", "SetPreferredRate 1 1.1", "SetPitch 1 1.1"}},
        {-250, 0.32, false, {"SetRate 1 1.295", "SetPreferredRate 1 1.295", "SetPitch 1 1.295"}},
    };
    Load(1, 1, 1, 10);
    Deck().props.IsPlaying = true;
    for (const Case& c : cases) {
        Fader().AutoSetPosition1000To1000(c.fader);
        Deck().props.PitchLockOn = c.pitchLock;
        // Moving the fader sends calls of its own, so the log is emptied just before the SetTempo
        // under test.
        TakeCalls();
        Deck().SetTempo(c.bend);
        const QStringList calls = TakeCalls();
        EXPECT_EQ(calls.mid(0, 3), c.calls) << c.fader;
        EXPECT_TRUE(calls.value(3).startsWith(QStringLiteral("c:DrawTempo(")));
        EXPECT_TRUE(calls.value(4).startsWith(QStringLiteral("c:DrawBPM(")));
    }
}

TEST_F(DeckTempo, AJogScanReplacesTheRateAndLeavesThePitch) {
    Load(1, 1, 1, 10);
    Deck().props.IsPlaying = true;
    // While the boost is not 0 it takes the place of fader and bend together. Without it the rate
    // would be 1.06 + 0.1 = 1.16.
    Deck().props.CurrentPitchBoost = -3;
    Fader().AutoSetPosition1000To1000(600);
    TakeCalls();
    Deck().SetTempo(0.1);
    EXPECT_EQ(TakeCalls().mid(0, 2), (QStringList{"SetRate 1 -3", "SetPreferredRate 1 -3"}));
}

TEST_F(DeckTempo, AStoppedDeckGetsOnlyThePreferredRatePitchAndPreroll) {
    Load(1, 1, 1, 10);
    Deck().props.CurrentPitchBoost = 4; // a scan never reaches a stopped deck
    Fader().AutoSetPosition1000To1000(500);
    TakeCalls();
    Deck().SetTempo(0);
    // There is no SetRate in the list, because that would start the stopped movie. The fader's 500
    // gives 1.05, kept as the preferred rate for the next start, and the preroll comes last so
    // that it follows the new rate.
    EXPECT_EQ(TakeCalls().mid(0, 3),
              (QStringList{"SetPreferredRate 1 1.05", "SetPitch 1 1.05", "PrerollMovie 1"}));
    // Without a movie the environment gets no calls, but the display is still brought up to date:
    // the fader's 500 as the tempo and -1 for both BPM values.
    env->loaded[1] = false;
    Deck().SetTempo(0);
    EXPECT_EQ(TakeCalls(), (QStringList{QStringLiteral("c:DrawTempo(inPlayer,1,inTempo,500)"),
                                        QStringLiteral("c:DrawBPM(inPlayer,1,inBPM,-1,inShiftedBPM,-1)")}));
    // With the rack closed there is nothing to draw on either, so SetTempo must do nothing at all.
    rack.Close();
    Deck().SetTempo(0);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(DeckTempo, PitchBendsStampTheirStartAndHoldTheirButtonDown) {
    // Moves the clock away from 0, so a start time that was never stamped cannot pass for a right
    // one.
    clock.AdvanceMs(1500);
    Deck().StartPitchBendUp();
    EXPECT_EQ(Deck().props.PitchBendMode, 1);
    EXPECT_EQ(Deck().props.PitchBendStartTime, double(clock.Microseconds()));
    EXPECT_TRUE(Shows(Deck(), "PressedPitchPlusButtonDown", {341, 63}));
    clock.AdvanceMs(500);
    EXPECT_TRUE(Shows(Deck(), "PressedPitchPlusButtonDown", {341, 63})) << "no release timer";
    // Starts the other bend without ending the first: the mode goes straight from 1 to -1, so the
    // latest start wins.
    Deck().StartPitchBendDown();
    EXPECT_EQ(Deck().props.PitchBendMode, -1);
    EXPECT_TRUE(Shows(Deck(), "PressedPitchMinusButtonDown", {299, 63}));
    TakeCalls();
    Deck().EndPitchBendDown();
    Deck().EndPitchBendUp(); // without a start of its own
    EXPECT_EQ(Deck().props.PitchBendMode, 0);
    EXPECT_TRUE(Shows(Deck(), "PressedPitchMinusButtonUp", {299, 63}));
    EXPECT_TRUE(Shows(Deck(), "PressedPitchPlusButtonUp", {341, 63}));
    // Counts the tempo redraws since TakeCalls above, one for each end. The second end comes when
    // the mode is already 0 and still sets the tempo again.
    EXPECT_EQ(TakeCalls().filter(QStringLiteral("DrawTempo")).size(), 2)
        << "each end puts the fader's rate back";
}

TEST_F(DeckTempo, StutterMovesApplyWithinTheTrackAndChangeTrackPastEitherEnd) {
    Load(1, 3, 2, 0.5, 215);
    Deck().props.LastCueLocation = 0.5;
    TakeCalls();
    // 0.5 - 0.5 lands exactly on 0, which still counts as inside the track. The position is set
    // first, then the old stutter movie is removed before a new one is made and played.
    Deck().MoveStutterByAmount(-0.5);
    QStringList calls = TakeCalls();
    EXPECT_EQ(calls.mid(0, 4), (QStringList{"SetPosition 1 0", "RemoveStutterMovie 1", "MakeStutterMovie 1 0",
                                            "PlayStutterMovie 1"}));
    EXPECT_TRUE(calls.value(4).startsWith(QStringLiteral("c:DrawTime(")));
    EXPECT_EQ(calls.size(), 5) << "one movie a deck: no preroll";
    EXPECT_EQ(Deck().props.LastCueLocation, 0);

    // From here track changes are written to the deck's own list and not carried out, so the same
    // loaded track serves for both ends.
    Deck().recordOnly = true;
    Deck().props.LastCueLocation = 0.5;
    // 0.5 - 0.6 is below 0, so the deck asks for the previous track with the argument 1, which
    // means its end.
    Deck().MoveStutterByAmount(-0.6);
    Deck().props.LastCueLocation = 214;
    // 214 + 1 is exactly the 215 of the track and already counts as past it. The start belongs to
    // the track and the end does not.
    Deck().MoveStutterByAmount(1.0);
    EXPECT_EQ(Deck().calls, (QStringList{"PreviousTrack 1", "NextTrack"}));
    EXPECT_EQ(TakeCalls(), QStringList{});

    // An environment with two movies a deck gets a preroll as the last call of a move, where the
    // one-movie case above ended with DrawTime.
    env->moviesNeeded = 2;
    Deck().MoveStutterToPosition(100);
    EXPECT_EQ(TakeCalls().last(), QStringLiteral("PrerollMovie 1"));
    EXPECT_EQ(Deck().props.LastCueLocation, 100);

    // A move by 0 is dropped before anything is sent, so the loop that is playing is not
    // restarted. Without a movie both kinds of move do nothing.
    Deck().MoveStutterByAmount(0);
    env->loaded[1] = false;
    Deck().MoveStutterByAmount(1);
    Deck().MoveStutterToPosition(3);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(DeckTempo, ATrackWithNoStoredDurationMovesWithinTheMoviesLength) {
    // The last argument is the stored duration of 0. Taken as it stands, it would make every move
    // forward a track change, so the movie's 30 seconds are used instead.
    Load(1, 3, 2, 10, 0);
    env->movieDuration[1] = 30;
    Deck().props.LastCueLocation = 10;
    Deck().MoveStutterByAmount(1);
    EXPECT_EQ(Deck().props.LastCueLocation, 11);
    // 29.5 + 1 = 30.5 lies past the movie's 30 seconds, so the deck asks for the next track.
    Deck().props.LastCueLocation = 29.5;
    Deck().recordOnly = true;
    Deck().MoveStutterByAmount(1);
    EXPECT_EQ(Deck().calls, QStringList{"NextTrack"});
}

TEST_F(DeckTempo, TheGainKnobSetsTheStutterGainOnlyWhileItsDeckStutters) {
    auto& gain = rack.Control<TwisterGain>(QStringLiteral("ChannelGain"), 3);
    QStringList log;
    // Records the two gain calls alone, into the log handed to its constructor.
    struct GainEnvironment : ScriptedEnvironment {
        using ScriptedEnvironment::ScriptedEnvironment;
        void SetChannelGain(int deck) override { calls << QStringLiteral("SetChannelGain %1").arg(deck); }
        void SetStutterGain(int deck) override { calls << QStringLiteral("SetStutterGain %1").arg(deck); }
    };
    ModAmbiro::Ambiro = std::make_unique<GainEnvironment>(log);
    Deck(3).props.IsStuttering = true;
    // A stuttering deck gets its stutter gain first and then its channel gain. The second move,
    // with the stutter off, adds the channel gain alone, which makes three entries in all.
    gain.MovedAction();
    Deck(3).props.IsStuttering = false;
    gain.MovedAction();
    EXPECT_EQ(log, (QStringList{"SetStutterGain 3", "SetChannelGain 3", "SetChannelGain 3"}));
}

// A deck playing a tone on the virtual device through an environment of the base class.
struct DeckOnVirtualDevice : ::testing::Test {
    static void SetUpTestSuite() { ModGraphicsLoader().LoadAllGraphics(); }
    // The environment takes ownership here of what env points to, so env must not be deleted by
    // the fixture. The members are built before this body runs.
    DeckOnVirtualDevice() { ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(env); }
    // The body runs before the members are destroyed, so the environment is gone before the tone
    // movies it plays.
    ~DeckOnVirtualDevice() override { ModAmbiro::Ambiro.reset(); }

    // Puts a movie of a 441 Hz tone on deck 1, keeping its pitch when asked.
    int32_t LoadTone(bool preservesPitch) {
        const int32_t movie = tones.Make({441, 441}, 4, preservesPitch);
        env->ConvertMovieHandlesToMovies(1, movie, 0);
        return movie;
    }
    static double Seconds(int32_t movie) {
        int64_t time = 0;
        // Starts at 1 so that the division below stays defined if the time scale cannot be read.
        int32_t scale = 1;
        media::GetMovieTime(movie, &time);
        media::GetMovieTimeScale(movie, &scale);
        return double(time) / scale;
    }
    // Plays one second: how far the movie moved (seconds), and its second half.
    std::pair<double, std::vector<float>> PlayOneSecond(int32_t movie) {
        const double from = Seconds(movie);
        std::vector<float> second;
        // Renders whole buffers, so the second is slightly short: 86 buffers of 512 frames make
        // 44032 of 44100.
        for (int buffer = 0; buffer < envtest::kRate / 512; ++buffer) {
            const auto out = tones.Render(512); // a device's buffers
            second.insert(second.end(), out[0].begin(), out[0].end());
        }
        // Drops the first 22050 frames, so that the start of playing and the settling of the time
        // stretcher do not disturb the measured frequency.
        return {Seconds(movie) - from, std::vector<float>(second.begin() + envtest::kRate / 2, second.end())};
    }
    // The strongest frequency (Hz, in 0.5 Hz steps) between 400 and 520 Hz, by the signal's
    // power there (Goertzel): a stretched tone's phase jumps upset zero-crossing counts, not this.
    static double PeakFrequency(const std::vector<float>& signal) {
        double best = 0, bestHz = 0;
        for (double hz = 400; hz <= 520; hz += 0.5) {
            // k is the one constant the filter needs for this frequency; it is worked out once,
            // outside the loop over the samples.
            const double w = 2 * M_PI * hz / envtest::kRate, k = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (const float x : signal) {
                const double s0 = x + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // The power follows from the last two filter states alone, so no phase is needed and
            // no spectrum has to be kept.
            const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
            if (power > best) {
                best = power;
                bestHz = hz;
            }
        }
        return bestHz;
    }

    SteppedClock clock;
    DeckPreferences preferences;
    envtest::ToneMovies tones;
    envtest::TestEnvironment* env = new envtest::TestEnvironment(1);
    TestRack rack;
    // Refers into rack, so it has to be declared after it; the same holds for the fader below.
    TestDeck& deck = rack.Deck(1);
    TempoSlider& fader = rack.Control<TempoSlider>(QStringLiteral("CDTempoSlider"), 1);
};

TEST_F(DeckOnVirtualDevice, TenPercentFasterKeepsThePitchWithPitchLockAndRaisesItWithout) {
    for (const bool pitchLock : {true, false}) {
        const int32_t movie = LoadTone(pitchLock);
        deck.props.IsPlaying = true;
        deck.props.PitchLockOn = pitchLock;
        fader.AutoSetPosition1000To1000(1000); // the fader's move applies the rate
        const auto [moved, heard] = PlayOneSecond(movie);
        // The whole buffers are allowed for: 1.1 times 44032 / 44100 is about 1.098 seconds of
        // movie. Pitch lock must not change this distance, only the tone heard.
        EXPECT_NEAR(moved, 1.1 * (envtest::kRate / 512 * 512) / envtest::kRate, 0.01) << pitchLock;
        // The time stretcher holds a pitch-locked tone within about 1.3 % at this rate.
        if (pitchLock)
            EXPECT_NEAR(PeakFrequency(heard), 441, 441 * 0.02);
        else
            EXPECT_NEAR(PeakFrequency(heard), 485.1, 1);
        // Back to 0, so that the next round's move to 1000 is again a change that applies its
        // rate.
        fader.AutoSetPosition1000To1000(0);
        media::StopMovie(movie);
    }
}

TEST_F(DeckOnVirtualDevice, AJogBoostOfMinusThreePlaysBackwards) {
    const int32_t movie = LoadTone(false);
    int32_t scale = 1;
    media::GetMovieTimeScale(movie, &scale);
    // Starts 3 seconds in, because a movie at its beginning has nothing to play backwards.
    media::SetMovieTimeValue(movie, int64_t(3) * scale);
    deck.props.IsPlaying = true;
    deck.props.CurrentPitchBoost = -3;
    deck.SetTempo(0);
    tones.Render(envtest::kRate / 4);
    // A quarter of a second at three times the speed covers 0.75 seconds, so the movie ends near
    // 2.25.
    EXPECT_NEAR(Seconds(movie), 3 - 0.75, 0.02);
}

TEST_F(DeckOnVirtualDevice, AStoppedDeckStaysStoppedAndStartsAtItsNewRate) {
    const int32_t movie = LoadTone(false);
    fader.AutoSetPosition1000To1000(-500);
    // The fader's move reaches the movie as its preferred rate, and the actual rate must stay 0.
    EXPECT_EQ(envtest::RateOf(movie), 0);
    // Starting takes the preferred rate set by the fader: -500 gives 0.95, and the 441 Hz tone
    // drops with it to about 419 Hz.
    media::StartMovie(movie);
    const auto [moved, heard] = PlayOneSecond(movie);
    EXPECT_NEAR(moved, 0.95, 0.01);
    EXPECT_NEAR(testsupport::ToneFrequency(heard, envtest::kRate), 441 * 0.95, 1);
}

// The position bar until its class exists: it counts its redraws.
class CountingPositionBar : public DrawnCanvas, public RackTrackPosition {
public:
    int draws = 0;
    void DrawTrackPosition() override { ++draws; }
    void AutoMoveToPositionFraction(double) override {}
};

// Deck 1 in output mode 2 on channel 0 of the two-channel virtual device, with a track whose
// every frame differs from its neighbours.
struct StutteringDeckInMode2 : ::testing::Test {
    static constexpr int kTrackFrames = 450000; // 10.2 s
    static void SetUpTestSuite() { ModGraphicsLoader().LoadAllGraphics(); }
    StutteringDeckInMode2() {
        ModOutputs::OutputMode = 2;
        ModOutputs::Mode2StereoOutputDeviceUniqueID = envtest::kVirtualDevice;
        // Indexed by deck number, with the first value unused, so deck 1 gets channel 0.
        ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
        // At 44100 frames a second the loop of 0.25 s is 11025 frames and the offset of 0.15 s is
        // 6615, the two lengths the test below counts in.
        ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
        ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode2or4>(true);
        AMB_Base& env = *ModAmbiro::Ambiro;
        env.ConvertMovieHandlesToMovies(1, movies.PatternMovie(kTrackFrames), 0);
        env.MasterMoviePlayers[1]->SetMovie(env.MasterMovies[1]);
        env.SetChannelOutput(1);
        env.SetChannelGain(1);
        env.SetChannelVolume(1);
        auto list = std::make_shared<CDPlayerPlaylist>();
        // The row goes into the library first, so it is there when the track is created for its
        // id.
        library.rows->Put(decktracks::kUniqueID, decktracks::FullRow());
        list->Tracks.push_back(CDPlayerTrack::Create(decktracks::kUniqueID, library.library));
        list->CurrentTrackIndex = 1;
        deck.props.myPlaylist = list;
    }
    // Ends the environment before the members are destroyed, since its players still use the
    // movies held by one of them.
    ~StutteringDeckInMode2() override { ModAmbiro::Ambiro.reset(); }

    SteppedClock clock;
    SavedOutputSettings saved;
    DeckPreferences preferences;
    decktracks::LibraryWithOneRow library;
    VirtualDeviceMovies movies{2};
    // The rack asks this function for each control. A null result leaves the control to the rack,
    // and the bar gets the given parent so that Qt deletes it together with that parent.
    TestRack rack{[](const QString& name, int, QWidget* parent) -> DrawnCanvas* {
        if (name != QLatin1String("CDTrackPositionSlider"))
            return nullptr;
        auto* bar = new CountingPositionBar;
        bar->setParent(parent);
        return bar;
    }};
    TestDeck& deck = rack.Deck(1);
    // The same signal and length as the movie on the deck, so each output frame can be compared
    // with the one sample it must come from.
    const std::vector<int16_t> samples = testsupport::TestSignal(kTrackFrames, 1, envtest::kRate);
};

TEST_F(StutteringDeckInMode2, AMoveToTheTrackStartLoopsFromThereWithTheSilenceBeforeIt) {
    deck.props.LastCueLocation = 0.5;
    deck.props.IsStuttering = true;
    deck.MoveStutterByAmount(-0.5);
    EXPECT_EQ(deck.props.LastCueLocation, 0);
    EXPECT_EQ(deck.calls, QStringList{}) << "no track change";
    EXPECT_NEAR(ModAmbiro::Ambiro->GetPosition(1), 0, 1e-9);
    // The loop: 0.15 s of silence before the track's start, then its first 0.1 s, again and again.
    constexpr int kPad = 6615, kLoop = 11025;
    constexpr float kVolume = 255.0f / 256.0f;
    // Two whole loops and 100 frames more, so the output crosses the seam twice.
    const auto out = movies.Render(2 * kLoop + 100);
    for (size_t i = 0; i < out[0].size(); ++i) {
        // Finds the place within the loop. Output frame 17640 is place 6615 of the second round
        // and must be sample 0 again, while the frame before it is still silence.
        const int at = int(i % kLoop);
        // Dividing by 32768 brings the 16-bit sample to the output's range of -1 to 1. The highest
        // sample used is 11024 - 6615 = 4409, far inside the track.
        const float expected = at < kPad ? 0.0f : samples[size_t(at - kPad)] / 32768.0f * kVolume;
        ASSERT_NEAR(out[0][i], expected, 2e-6) << "output frame " << i;
    }
}

} // namespace
