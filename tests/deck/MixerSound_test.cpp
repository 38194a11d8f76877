// The mixer in the sound, through the whole program path: generated tone files loaded into
// the real decks by libAmbiro.so's song loader, the environment of output mode 1 (live on
// channel 0, cue on channel 1) or 3 (live on channels 0-1, cue on 2-3) on the virtual
// device, and what the device renders or the meters are given. The meters and EQ knobs live
// on the test rack (the meters record what the VU meter timer draws); the crossfader's
// selectors and device on the real rack window.
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode3.h"
#include "controls/CrossfadeSlider.h"
#include "controls/TwisterChannelLow.h"
#include "controls/TwisterGain.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "deck/DeckFixture.h"
#include "rack/RackFixture.h"
#include "rack/RecordingMeters.h"
#include "rack/devices/CrossfaderSelecterCanvas.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"
#include "support/qt/MouseEvents.h"
#include "tasks/EventQueue.h"

#include <cmath>
#include <numbers>

namespace {

using namespace loadtest;

constexpr const char* kVirtualDevice = "quendal.virtual";
constexpr int32_t kFrames = 4410; // 0.1 s: whole cycles of every tone used here

// The amplitude (full scale 1) of the sine at `frequency` (Hz) in the signal.
double ToneAmplitude(const std::vector<float>& signal, double frequency) {
    double re = 0;
    double im = 0;
    const double step = 2 * std::numbers::pi * frequency / VirtualDeviceMovies::kRate;
    for (size_t n = 0; n < signal.size(); ++n) {
        re += signal[n] * std::cos(step * double(n));
        im -= signal[n] * std::sin(step * double(n));
    }
    return 2 * std::hypot(re, im) / double(signal.size());
}

double Decibels(double amplitude, double reference) {
    return 20 * std::log10(amplitude / reference);
}

// Output modes 1 and 3 on the virtual device, the load-time analyses off, the crossfader
// assignments at their defaults (decks 1 and 3 left, 2 and 4 right); all put back after.
struct MixerSettings {
    explicit MixerSettings(int mode) {
        ModOutputs::OutputMode = mode;
        ModOutputs::Mode1StereoOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        ModOutputs::Mode3MasterOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode3MasterOutputChannel = 0;
        ModOutputs::Mode3CueOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode3CueOutputChannel = 2;
        ModPrefs::PrefsStartPointCalcOnLoad = false;
        ModPrefs::PrefsAutoGainCalcOnLoad = false;
        ModPrefs::PrefsBPMCalcOnLoad = false;
        ModPrefs::PrefsPitchLockUsePitchLock = false;
        ModPrefs::PrefsAutoGainUseAutoGain = false;
        ModPrefs::PrefsEQLowRangeAttenuation = -20;
        ModPrefs::PrefsEQLowRangeGain = 6;
        for (int i = 1; i <= 8; ++i)
            ModPrefs::PrefsCrossfaderChannelActive[size_t(i)] = ((i - 1) % 4 % 2 == 0) == (i <= 4);
    }
    ~MixerSettings() {
        ModPrefs::PrefsAutoGainUseAutoGain = autoGain;
        ModPrefs::PrefsEQLowRangeAttenuation = lowAttenuation;
        ModPrefs::PrefsEQLowRangeGain = lowGain;
        ModPrefs::PrefsCrossfaderChannelActive = assignments;
    }
    SavedLoadPrefs prefs;
    SavedOutputSettings outputs;
    bool autoGain = ModPrefs::PrefsAutoGainUseAutoGain;
    int lowAttenuation = ModPrefs::PrefsEQLowRangeAttenuation;
    int lowGain = ModPrefs::PrefsEQLowRangeGain;
    std::array<bool, 9> assignments = ModPrefs::PrefsCrossfaderChannelActive;
};

// Tone files and the loads of them into decks, as a drop loads a new list.
struct ToneLoads {
    testsupport::TempDir folder;
    TrackList list;
    int files = 0;

    // Writes a 10 s tone file (one sine per channel, Hz, at `amplitude`) and loads it into
    // the deck, running the loop (and `step` at each turn) until the deck unlocks.
    bool Load(
        QuendalF& deck, const std::vector<double>& frequencies, double amplitude,
        const std::function<void()>& step = [] {}) {
        const auto file = folder.path() / ("tone" + std::to_string(++files) + ".wav");
        testsupport::WriteToneWav(file, VirtualDeviceMovies::kRate, frequencies, 10, amplitude);
        return LoadFile(deck, file, step);
    }
    // Loads `file` into the deck the same way.
    bool LoadFile(QuendalF& deck, const std::filesystem::path& file, const std::function<void()>& step) {
        const int index = list.Add(QString::fromStdString(testsupport::FileURL(file)));
        deck.props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
        deck.props.LoadNewTrack_FollowupMethod = 3;
        deck.LoadNewTrack(index, false);
        return RunLoopUntil([&] {
            step();
            return !deck.props.LockedWhilstLoading && platform::tasks::MainEventQueue().pendingCount() == 0;
        });
    }
};

// Lets the playing movies run on: the slaved cue movies start once their master's clock
// runs, and a change of level or EQ glides in within a buffer.
void PlayOn(VirtualDeviceMovies& device) {
    for (int i = 0; i < 4; ++i) {
        ModAmbiro::Ambiro->TaskAllChannels();
        device.Render(1024);
    }
}

void ReleaseTheEnvironment() {
    ModSongLoader::ReleaseSongLoaders();
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    ModAmbiro::Ambiro.reset();
}

// The test rack with recording meters and the real environment of the output mode.
struct MixerOnTestRack : DeckOnTestRack {
    explicit MixerOnTestRack(int mode)
        : DeckOnTestRack(MakeRecordingMeters), settings(mode), movies(mode == 3 ? 4 : 2) {
        if (mode == 3)
            ModAmbiro::Ambiro = std::make_unique<AMB_Mode3>(true);
        else
            ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
        ModSongLoader::InstallSongLoaderThreadMessageProc();
    }
    ~MixerOnTestRack() override { ReleaseTheEnvironment(); }

    bool Load(int deck, const std::vector<double>& frequencies, double amplitude) {
        // The warm-up of the two-movie modes waits on timers: the test clock moves on meanwhile.
        return tones.Load(Deck(deck), frequencies, amplitude, [this] { clock.AdvanceMs(10); });
    }
    // The levels the master meters show after the movies played on and the timer ticked once.
    std::pair<int, int> MasterMeters() {
        PlayOn(movies);
        movies.Render(kFrames);
        clock.AdvanceMs(100);
        const auto meters = RecordingMeters(rack);
        return {meters[4]->level, meters[5]->level};
    }

    MixerSettings settings;
    App app;
    ModalRecorder boxes;
    VirtualDeviceMovies movies;
    ToneLoads tones;
};

struct MixerSoundMode1 : MixerOnTestRack {
    MixerSoundMode1() : MixerOnTestRack(1) {}
};

struct MixerSoundMode3 : MixerOnTestRack {
    MixerSoundMode3() : MixerOnTestRack(3) {}
};

TEST_F(MixerSoundMode1, AToneMovesBothMasterMetersAlikeAndTheGainKnobRaisesThem) {
    ASSERT_TRUE(Load(1, {440}, 0.5));
    Deck(1).PlayPauseSong();
    const auto [left, right] = MasterMeters();
    EXPECT_GT(left, 20);
    EXPECT_EQ(left, right) << "a mono output";
    rack.Control<TwisterGain>(QStringLiteral("ChannelGain"), 1).AutoSetPosition0ToN(512, 512);
    const auto [louderLeft, louderRight] = MasterMeters();
    EXPECT_GT(louderLeft, left * 3 / 2);
    EXPECT_EQ(louderLeft, louderRight);
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(MixerSoundMode1, ASilentDeckLeavesTheMasterMetersAtZero) {
    ASSERT_TRUE(Load(2, {440}, 0));
    Deck(2).PlayPauseSong();
    EXPECT_EQ(MasterMeters(), (std::pair{0, 0}));
}

TEST_F(MixerSoundMode3, ALeftOnlyToneMovesOnlyTheLeftMasterMeter) {
    ASSERT_TRUE(Load(3, {440, 0}, 0.5));
    Deck(3).PlayPauseSong();
    const auto [left, right] = MasterMeters();
    EXPECT_GT(left, 20);
    EXPECT_EQ(right, 0);
}

TEST_F(MixerSoundMode1, TheLowKnobFullyLeftCutsTheBassByTheAttenuationAndLeavesTheTreble) {
    ASSERT_TRUE(Load(1, {50}, 0.25));
    ASSERT_TRUE(Load(2, {10000}, 0.25));
    Deck(1).PlayPauseSong();
    Deck(2).PlayPauseSong();
    PlayOn(movies);
    const std::vector<float> before = movies.Render(kFrames)[0];
    for (int deck : {1, 2})
        rack.Control<TwisterChannelLow>(QStringLiteral("ChannelLow"), deck).AutoSetTwister(0.0, true);
    PlayOn(movies);
    const std::vector<float> after = movies.Render(kFrames)[0];
    ASSERT_GT(ToneAmplitude(before, 50), 0.05);
    ASSERT_GT(ToneAmplitude(before, 10000), 0.05);
    EXPECT_NEAR(Decibels(ToneAmplitude(after, 50), ToneAmplitude(before, 50)), -20, 1.5);
    EXPECT_NEAR(Decibels(ToneAmplitude(after, 10000), ToneAmplitude(before, 10000)), 0, 0.5);
}

// The same bass tone in a stereo file and in a 5.1 file's front pair (one that names its layout,
// and one that names none: WAVE's order), each played alone on deck 1 in output mode 3.
struct BassOfAFile {
    const char* name;          // the test's
    std::vector<double> tones; // Hz by channel, 0 for silence
    bool names51;              // written with the 5.1 channel mask
    friend void PrintTo(const BassOfAFile& file, std::ostream* out) { *out << file.name; }
};

struct MixerBassMode3 : MixerOnTestRack, testing::WithParamInterface<BassOfAFile> {
    MixerBassMode3() : MixerOnTestRack(3) {}
    // The bass tone's amplitude on the master's left side with the deck's low knob at `fraction`.
    double BassAt(double fraction) {
        rack.Control<TwisterChannelLow>(QStringLiteral("ChannelLow"), 1).AutoSetTwister(fraction, true);
        PlayOn(movies);
        return ToneAmplitude(movies.Render(kFrames)[0], 60);
    }
};

TEST_P(MixerBassMode3, TheLowKnobMovesTheBassOfEveryFileAlike) {
    const BassOfAFile& c = GetParam();
    auto file = tones.folder.path() / "plain.wav";
    testsupport::WriteToneWav(file, VirtualDeviceMovies::kRate, c.tones, 10, 0.25);
    if (c.names51) {
        const auto named = tones.folder.path() / "named.wav";
        ASSERT_TRUE(
            testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-channel_layout", "5.1",
                                     "-i", file.string(), "-c:a", "pcm_s16le", named.string()}));
        file = named;
    }
    ASSERT_TRUE(tones.LoadFile(Deck(1), file, [this] { clock.AdvanceMs(10); }));
    Deck(1).PlayPauseSong();
    const double centre = BassAt(0.5), bottom = BassAt(0.0), top = BassAt(1.0);
    ASSERT_GT(centre, 0.02);
    const double kill = Decibels(bottom, centre), range = Decibels(top, bottom);
    RecordProperty("bass_kill_dB", std::to_string(kill));
    RecordProperty("low_knob_range_dB", std::to_string(range));
    EXPECT_NEAR(kill, -20, 1.5) << "the attenuation set";
    EXPECT_NEAR(range, 26, 1.5) << "from the attenuation to the gain set";
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, MixerBassMode3,
                         testing::Values(BassOfAFile{"stereo", {60, 60}, false},
                                         BassOfAFile{"named_5_1", {60, 60, 0, 0, 0, 0}, true},
                                         BassOfAFile{"plain_6_channels", {60, 60, 0, 0, 0, 0}, false}),
                         [](const testing::TestParamInfo<BassOfAFile>& file) { return file.param.name; });

// The real rack window in output mode 1 with four decks of four tones, cue switches on.
struct CrossfaderSound : RackFixture {
    static constexpr double kTones[5] = {0, 400, 600, 800, 1000}; // Hz, by deck

    std::unique_ptr<MixerSettings> settings;
    std::unique_ptr<VirtualDeviceMovies> movies;
    std::unique_ptr<ToneLoads> tones;
    std::unique_ptr<App> app;
    std::unique_ptr<ModalRecorder> boxes;

    void SetUp() override {
        RackFixture::SetUp();
        settings = std::make_unique<MixerSettings>(1);
        movies = std::make_unique<VirtualDeviceMovies>(2);
        app = std::make_unique<App>();
        boxes = std::make_unique<ModalRecorder>();
        Open();
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        tones = std::make_unique<ToneLoads>();
    }
    void TearDown() override {
        for (int deck = 1; deck <= 4; ++deck)
            Deck(deck).EmptyCDPlayer();
        ReleaseTheEnvironment();
        tones.reset();
        RackFixture::TearDown();
        boxes.reset();
        app.reset();
        movies.reset();
        settings.reset();
    }

    QuendalF& Deck(int deck) { return rack->Get<QuendalF>(QStringLiteral("CDPlayer"), deck); }
    // Each deck's tone on the channel (0 live, 1 cue): its amplitude, full scale 1.
    std::array<double, 5> Levels(size_t channel) {
        PlayOn(*movies);
        const std::vector<float> rendered = movies->Render(kFrames)[channel];
        std::array<double, 5> levels{};
        for (int deck = 1; deck <= 4; ++deck)
            levels[size_t(deck)] = ToneAmplitude(rendered, kTones[deck]);
        return levels;
    }
};

TEST_F(CrossfaderSound, TheSelectorsAndTheDevicePutDecksInAndOutOfTheLiveMix) {
    for (int deck = 1; deck <= 4; ++deck) {
        Deck(deck).props.OutputIsCue = true;
        ASSERT_TRUE(tones->Load(Deck(deck), {kTones[deck]}, 0.1)) << deck;
    }
    for (int deck = 1; deck <= 4; ++deck)
        Deck(deck).PlayPauseSong();
    auto& device = rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCrossfaders"), 1);
    device.Hide();
    const std::array<double, 5> full = Levels(0); // the crossfader out of play
    for (int deck = 1; deck <= 4; ++deck)
        ASSERT_GT(full[size_t(deck)], 0.05) << deck;
    device.Show();
    rack->Get<CrossfadeSlider>(QStringLiteral("CrossFader")).AutoMoveKnobToMinimum();

    const auto expectLive = [&](std::array<bool, 5> heard, const char* what) {
        const std::array<double, 5> live = Levels(0);
        for (int deck = 1; deck <= 4; ++deck) {
            const double dB = Decibels(live[size_t(deck)] + 1e-9, full[size_t(deck)]);
            if (heard[size_t(deck)])
                EXPECT_NEAR(dB, 0, 0.1) << what << ": deck " << deck;
            else
                EXPECT_LT(dB, -60) << what << ": deck " << deck;
        }
    };
    expectLive({false, true, false, true, false}, "fader at the left end");

    const std::array<double, 5> cue = Levels(1);
    auto& selector = rack->Get<CrossfaderSelecterCanvas>(QStringLiteral("CrossfaderSelecter"), 1);
    SendDrag(selector, selector.rect().center(), {});
    EXPECT_FALSE(ModPrefs::PrefsCrossfaderChannelActive[1]);
    expectLive({false, false, false, true, false}, "selector 1 clicked");
    const std::array<double, 5> cueAfter = Levels(1);
    for (int deck = 1; deck <= 4; ++deck)
        EXPECT_NEAR(cueAfter[size_t(deck)], cue[size_t(deck)], 1e-4)
            << "the cue side as it was: deck " << deck;

    device.Hide();
    expectLive({false, true, true, true, true}, "crossfader device hidden");
    device.Show();
    device.Minimise();
    expectLive({false, false, false, true, false}, "crossfader device minimised");
    EXPECT_TRUE(boxes->Dialogs().isEmpty());
}

} // namespace
