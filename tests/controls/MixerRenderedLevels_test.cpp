// The mixer's faders and knobs on the test rack driving the real environment of output mode 1
// on the virtual device: the live mix on channel 0, the cue on channel 1, checked by what the
// device renders.
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "controls/CrossfadeSlider.h"
#include "controls/CueSwitch.h"
#include "controls/MixerControlsFixture.h"
#include "controls/TwisterCue.h"
#include "controls/TwisterGain.h"
#include "controls/VolumeSlider.h"
#include "media/MoviePlayback.h"
#include "support/Tones.h"
#include "support/qt/MouseEvents.h"

#include <array>
#include <cmath>

namespace {

constexpr double kAmplitude = 0.25;
constexpr int32_t kFrames = 4410; // whole cycles of 440 and 660 Hz at 44.1 kHz

// Every deck on both sides of the crossfader unless a test assigns it.
struct RenderedMixer : MixerControls {
    SavedOutputSettings saved;
    std::array<bool, 9> assignments = ModPrefs::PrefsCrossfaderChannelActive;
    VirtualDeviceMovies movies{2};
    std::array<MasterMoviePlayer, 5> masterPlayers;
    std::array<SlaveMoviePlayer, 5> cuePlayers;
    AMB_Mode1* env = nullptr;

    RenderedMixer() {
        ModOutputs::OutputMode = 1;
        ModOutputs::Mode1StereoOutputDeviceUniqueID = QStringLiteral("quendal.virtual");
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        ModPrefs::PrefsCrossfaderChannelActive.fill(true);
        auto made = std::make_unique<AMB_Mode1>(false);
        env = made.get();
        ModAmbiro::Ambiro = std::move(made);
        for (int deck = 1; deck <= 4; ++deck) {
            env->MasterMoviePlayers[size_t(deck)] = &masterPlayers[size_t(deck)];
            env->SlaveMoviePlayers[size_t(deck)] = &cuePlayers[size_t(deck)];
        }
    }
    ~RenderedMixer() override {
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset(); // before the players go
        ModPrefs::PrefsCrossfaderChannelActive = assignments;
    }

    // A mono tone on the deck, loaded as a finished load leaves it, both movies playing.
    void Load(int deck, double frequency) {
        env->ConvertMovieHandlesToMovies(deck, movies.StoppedMovie({frequency}, 4, false, kAmplitude),
                                         movies.StoppedMovie({frequency}, 4, false, kAmplitude));
        masterPlayers[size_t(deck)].SetMovie(env->MasterMovies[size_t(deck)]);
        cuePlayers[size_t(deck)].SetMovie(env->SlaveMovies[size_t(deck)]);
        env->PostLoadInitialisation(deck);
        env->SetChannelOutput(deck);
        env->SetChannelGain(deck);
        env->SetChannelVolume(deck);
        // The test starts the cue itself, as the slaving callback does once the clock runs.
        ModAmbiro::SlaveMovies_RemoveCallback(deck);
        env->StartMovie(deck);
        platform::media::StartMovie(env->SlaveMovies[size_t(deck)]->Handle());
    }
    // The RMS of the device's channel once a change has glided in (one buffer).
    double Level(size_t channel) {
        movies.Render(512);
        return testsupport::Rms(movies.Render(kFrames)[channel]);
    }
    // The RMS a tone of kAmplitude gives at an 8.8 volume and gain.
    static double Expected(double volume, double gain = 256) {
        return kAmplitude / std::sqrt(2.0) * volume / 256 * gain / 256;
    }
};

TEST_F(RenderedMixer, TheMasterFaderAtTheBottomSilencesEveryDeck) {
    for (int deck = 1; deck <= 4; ++deck)
        Load(deck, deck % 2 ? 440 : 660);
    ASSERT_GT(Level(0), 0.1);
    TakeCalls();
    Control<VolumeSlider>("ChannelVolSlider", 0).AutoMoveKnobToMaximum();
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("c1:DrawMasterVolume(inVolume,0)")});
    EXPECT_LT(Level(0), 1e-6);
    for (int deck = 1; deck <= 4; ++deck)
        EXPECT_EQ(moviereadback::MovieVolume(env->MasterMovies[size_t(deck)]->Handle()), 0) << deck;
}

TEST_F(RenderedMixer, AChannelFaderAndTheCrossfaderGiveTheLevelOfTheMixingLaw) {
    ModPrefs::PrefsCrossfaderChannelActive[5] = false; // deck 1 on the left only
    Load(1, 440);
    auto& fader = Control<VolumeSlider>("ChannelVolSlider", 1);
    auto& master = Control<VolumeSlider>("ChannelVolSlider", 0);
    auto& crossfader = Control<CrossfadeSlider>("CrossFader");
    TakeCalls();
    fader.AutoSetPosition0To255(60);
    master.AutoSetPosition0To255(30);
    crossfader.AutoSetPosition0ToN(3, 4); // three quarters to the right
    const int f = fader.knobVal0to255();
    const int m = master.knobVal0to255();
    const double amount = crossfader.ChannelAmount0to1(1);
    ASSERT_GT(amount, 0.3);
    ASSERT_LT(amount, 0.7);
    EXPECT_EQ(
        TakeCalls(),
        (QStringList{
            QStringLiteral("c1:DrawChannelVolume(inPlayer,1,inVolume,%1)").arg(f),
            QStringLiteral("c1:DrawMasterVolume(inVolume,%1)").arg(m),
            QStringLiteral("c1:DrawCrossfader(minZ,0,lastZ,%1,maxZ,98,centreZ,49)").arg(crossfader.lastZ)}));
    const long volume = std::lround(f * m / 255.0 * amount);
    EXPECT_EQ(moviereadback::MovieVolume(env->MasterMovies[1]->Handle()), volume);
    EXPECT_NEAR(Level(0), Expected(double(volume)), 1e-4);

    crossfader.AutoMoveKnobToMaximum(); // all the way right: deck 1 is out
    EXPECT_LT(Level(0), 1e-6);
}

TEST_F(RenderedMixer, TheGainKnobAtItsMaximumDoublesTheDecksLevel) {
    Load(2, 660);
    const double unity = Level(0);
    EXPECT_NEAR(unity, Expected(255), 1e-4);
    Control<TwisterGain>("ChannelGain", 2).AutoSetPosition0ToN(512, 512);
    EXPECT_NEAR(Level(0) / unity, 2.0, 0.01);
}

TEST_F(RenderedMixer, DoubleClickingTheCueKnobPutsEveryCueingDeckFullUpInTheHeadphones) {
    rack.Deck(1).props.OutputIsCue = true;
    rack.Deck(3).props.OutputIsCue = true;
    Load(1, 440);
    Load(3, 660);
    auto& cue = Control<TwisterCue>("CueLevelTwister");
    cue.AutoSetPosition0To255(10);
    // Two tones at one level, of whole cycles: sqrt(2) times the RMS of one.
    EXPECT_NEAR(Level(1), std::sqrt(2.0) * Expected(cue.knobVal0to255()), 1e-4);
    const double live = Level(0);
    const QPoint centre{Twister::kHitX, Twister::kHitY};
    SendDrag(cue, centre, {});
    SendDrag(cue, centre, {});
    EXPECT_EQ(cue.knobVal0to255(), 255);
    EXPECT_NEAR(Level(1), std::sqrt(2.0) * Expected(255), 1e-4);
    EXPECT_NEAR(Level(0), live, 1e-4) << "the live side as it was";
}

TEST_F(RenderedMixer, TheCueChannelCarriesADeckOnlyWhileItsCueSwitchIsOn) {
    Load(2, 660);
    const double live = Level(0);
    ASSERT_GT(live, 0.05);
    EXPECT_LT(Level(1), 1e-6);
    auto& cue = Control<CueSwitch>("ChannelCueSwitch", 2);
    cue.ToggleChannelCue();
    EXPECT_GT(Level(1), 0.01);
    cue.ToggleChannelCue();
    EXPECT_LT(Level(1), 1e-6);
    EXPECT_NEAR(Level(0), live, 1e-4) << "the live side as it was";
}

} // namespace
