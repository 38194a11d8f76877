// The external-mixer modes: where each deck is heard, at which level, on which device, and
// what the user is told when a deck cannot be routed.
#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/ExternalMixer.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace envtest;
namespace media = platform::media;

namespace {

constexpr double kAmplitude = 0.25;

// 200, 400, 600 and 800 Hz: far enough apart that a measured frequency, checked to 1 Hz,
// identifies the deck.
double ToneOfDeck(int deck) {
    return 200.0 * deck;
}

// Loads a mono tone of its own into each of decks 1-4.
void LoadFourTones(ExternalMixer& mixer) {
    for (int deck = 1; deck <= 4; ++deck)
        mixer.Load(deck, mixer.movies.StoppedMovie({ToneOfDeck(deck)}, 2, false, kAmplitude));
}

// The labels come in device channel order, so the result shows both where the movie is routed and
// how many channels it feeds.
std::vector<uint32_t> LabelsOf(int32_t movie) {
    media::ChannelLayout layout;
    media::GetMovieDeviceChannelLayout(movie, &layout);
    std::vector<uint32_t> labels;
    for (const auto& description : layout.descriptions)
        labels.push_back(description.label);
    return labels;
}

// Records the level calls the routing of a stutter loop makes.
class LevelRecording : public AMB_Mode2or4 {
public:
    using AMB_Mode2or4::AMB_Mode2or4;
    // Each override notes its call and then passes it on, so a test can check the order of the
    // calls and the levels they really set.
    std::vector<std::string> calls;
    void SetStutterGain(int deck) override {
        calls.push_back("SetStutterGain " + std::to_string(deck));
        AMB_Mode2or4::SetStutterGain(deck);
    }
    void SetStutterVolume(int deck) override {
        calls.push_back("SetStutterVolume " + std::to_string(deck));
        AMB_Mode2or4::SetStutterVolume(deck);
    }
};

} // namespace

// Every deck is loaded, then each plays alone, and all the device's channels are examined: the
// expected ones for the deck's tone, the rest for silence.
TEST(Mode2or4, EachDeckIsHeardOnItsOwnChannelsOnly) {
    struct Case {
        const char* name;
        int mode;
        int32_t deviceChannels;
        std::array<int, 5> channelSettings; // per deck; empty keeps the defaults
        std::map<int, std::set<int>> heardOn;
    };
    const std::array<int, 5> defaults{};
    // A mode 2 setting names one channel, so 3 is heard on channel 3 alone; a mode 4 setting names
    // the first of a pair, so 2 is heard on 2 and 3. Entry 0 of the settings belongs to no deck.
    const Case cases[] = {
        {"mode 2, defaults", 2, 2, defaults, {{1, {0}}, {2, {1}}, {3, {0}}, {4, {1}}}},
        {"mode 2, a channel each", 2, 4, {0, 3, 2, 1, 0}, {{1, {3}}, {2, {2}}, {3, {1}}, {4, {0}}}},
        {"mode 4, defaults", 4, 2, defaults, {{1, {0, 1}}, {2, {0, 1}}, {3, {0, 1}}, {4, {0, 1}}}},
        {"mode 4, two pairs", 4, 4, {0, 0, 2, 2, 0}, {{1, {0, 1}}, {2, {2, 3}}, {3, {2, 3}}, {4, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalMixer mixer(c.mode, c.deviceChannels);
        // All zeros stand for "leave the defaults", which in mode 2 are not zeros themselves.
        // Other settings must be in place before the loads, because Load does the routing.
        if (c.channelSettings != defaults)
            (c.mode == 2 ? ModOutputs::Mode2CDPlayerChannel : ModOutputs::Mode4CDPlayerOutputChannel) =
                c.channelSettings;
        LoadFourTones(mixer);
        for (const auto& [deck, heard] : c.heardOn) {
            SCOPED_TRACE(testing::Message() << "deck " << deck);
            // Started and stopped in turn, so that decks sharing a channel do not mix in the
            // measurement.
            mixer.env.StartMovie(deck);
            const auto out = mixer.movies.Render(4410);
            mixer.env.StopMovie(deck);
            for (int channel = 0; channel < c.deviceChannels; ++channel) {
                const std::vector<float>& signal = out[size_t(channel)];
                if (heard.count(channel) != 0) {
                    // The peak is the tone's 0.25 scaled by the movie volume of 255 out of 256,
                    // about 0.249.
                    EXPECT_NEAR(testsupport::ToneFrequency(signal, kRate), ToneOfDeck(deck), 1) << channel;
                    EXPECT_NEAR(*std::max_element(signal.begin(), signal.end()), kAmplitude * 255 / 256, 1e-3)
                        << channel;
                } else {
                    // Exactly zero: no trace of the deck may leak into a channel it is not routed
                    // to.
                    EXPECT_EQ(testsupport::Rms(signal), 0.0) << channel;
                }
            }
        }
        EXPECT_TRUE(mixer.boxes.Messages().isEmpty());
    }
}

// The knob is turned to 512 before the load, yet the track stays at 256 and the movie at 255.
TEST(Mode2or4, ADeckPlaysAtUnityGainAndVolume255WhateverItsGainKnob) {
    ExternalMixer mixer(2);
    mixer.rack.Get<testsupport::FakeKnob>(RackControls::ChannelGain, 2).value512 = 512;
    mixer.Load(2, mixer.movies.StoppedMovie({440}, 1, false));
    const int32_t movie = mixer.env.MasterMovies[2]->Handle();
    EXPECT_EQ(TrackVolume(movie), 256);
    EXPECT_EQ(MovieVolume(movie), 255);

    // Both levels are first moved to values the environment does not use, so the checks below show
    // that its calls write them and do not merely find them right.
    media::SetMovieVolume(movie, 40);
    media::SetTrackVolume(
        ModQuicktimeExtensions::QTGetMovieIndTrackType(movie, 1, platform::FourCC("soun"), 1), 100);
    mixer.env.SetChannelGain(2);
    EXPECT_EQ(TrackVolume(movie), 256);
    mixer.env.ZeroChannelVolume(2);
    EXPECT_EQ(MovieVolume(movie), 0);
    // Brings the deck back from the zero just set, so silencing a deck lasts only until the
    // volumes are next applied.
    mixer.env.SetAllChannelVolumes();
    EXPECT_EQ(MovieVolume(movie), 255);

    // Decks without a track: nothing to set.
    mixer.env.SetChannelGain(1);
    mixer.env.SetChannelVolume(1);
    mixer.env.ZeroChannelVolume(3);
    mixer.env.SetChannelOutput(4);
    mixer.env.SetStutterOutput(4);
    mixer.env.PrerollMovie(4);
    EXPECT_TRUE(mixer.boxes.Messages().isEmpty());
}

// A failed routing is reported and leaves the movie's channels alone, and it must not keep the
// stutter loop from being given its gain and volume.
TEST(Mode2or4, AChannelTheDeviceLacksIsToldOnceAndTheLoopStillGetsItsLevel) {
    struct Case {
        int mode;
        int channel; // deck 3's setting on a two-channel device
    };
    // On channels 0 and 1 a setting of 2 lies just past the end and -1 before the start. In mode 4
    // a pair starting at 1 would also need channel 2.
    for (const Case& c : {Case{2, 2}, Case{2, -1}, Case{4, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", channel " << c.channel);
        ExternalMixer mixer(c.mode, 2, [] { return std::make_unique<LevelRecording>(true); });
        auto& recording = static_cast<LevelRecording&>(mixer.env);
        (c.mode == 2 ? ModOutputs::Mode2CDPlayerChannel : ModOutputs::Mode4CDPlayerOutputChannel)[3] =
            c.channel;
        // The bad setting is in place by now, so the routing inside this load is what brings up
        // the first box.
        mixer.Load(3, mixer.movies.StoppedMovie({440}, 1, false));
        const QString expected = QStringLiteral("Couldn't map channels for CD Player 3 (-50)");
        EXPECT_EQ(mixer.boxes.Messages(), QStringList{expected});
        EXPECT_EQ(LabelsOf(mixer.env.MasterMovies[3]->Handle()), (std::vector<uint32_t>{1, 2}))
            << "the movie keeps the routing it had";

        // The loop is a movie of its own and is routed separately, so the same message comes a
        // second time.
        mixer.env.MakeStutterMovie(3, 0.5);
        EXPECT_EQ(mixer.boxes.Messages(), (QStringList{expected, expected}));
        // The list has been kept since the environment was made, so it also shows that the load
        // itself set no stutter levels.
        EXPECT_EQ(recording.calls, (std::vector<std::string>{"SetStutterGain 3", "SetStutterVolume 3"}));
        EXPECT_EQ(TrackVolume(mixer.StutterMovie(3)), 256);
        EXPECT_EQ(MovieVolume(mixer.StutterMovie(3)), 255);
    }
}

// The unique ID is returned as the setting has it, attached or not; it is the device ID and the
// binding of the loop that fall back to the default device.
TEST(Mode2or4, DevicesFollowTheModesSettingsWithTheDefaultForOneNotAttached) {
    const QString defaultDevice =
        QString::fromStdString(platform::audio::DeviceRegistry::DefaultDevice().uniqueID);
    const int32_t virtualID = ModCoreAudioExtensions::GetAudioDeviceIDFromUniqueID(kVirtualDevice);
    const int32_t defaultID = ModCoreAudioExtensions::GetAudioDeviceIDForDefaultOutputDevice();
    // Without these two conditions the cases could not tell the virtual device from the fallback.
    ASSERT_GT(virtualID, 0);
    ASSERT_NE(virtualID, defaultID);
    struct Case {
        const char* name;
        int mode;
        QString mode2Device, mode4Device2; // the settings of the mode-2 device and deck 2's mode-4 device
        QString uniqueID;                  // what deck 2's movies are to be made on
        int32_t deviceID;
        QString loopDevice; // where deck 2's stutter loop is bound
    };
    // The two settings differ in the mode 2 and mode 4 cases, so reading the wrong one shows.
    // Modes 1 and 3 give no device for the deck's movies, but a loop is still bound: in mode 3 it
    // follows the deck's mode 4 setting, which is not attached, to the default.
    const Case cases[] = {
        {"mode 2", 2, kVirtualDevice, "unplugged", kVirtualDevice, virtualID, kVirtualDevice},
        {"mode 2, not attached", 2, "unplugged", kVirtualDevice, "unplugged", defaultID, defaultDevice},
        {"mode 4", 4, "unplugged", kVirtualDevice, kVirtualDevice, virtualID, kVirtualDevice},
        {"mode 4, not attached", 4, kVirtualDevice, "unplugged", "unplugged", defaultID, defaultDevice},
        {"mode 1", 1, kVirtualDevice, kVirtualDevice, QString(), 0, kVirtualDevice},
        {"mode 3", 3, kVirtualDevice, "unplugged", QString(), 0, defaultDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalMixer mixer(c.mode);
        ModOutputs::Mode2StereoOutputDeviceUniqueID = c.mode2Device;
        ModOutputs::Mode4CDPlayerOutputDeviceUniqueID[2] = c.mode4Device2;
        // Deck 1 gets a different setting, so an answer for deck 2 taken from the wrong entry
        // would be noticed.
        ModOutputs::Mode4CDPlayerOutputDeviceUniqueID[1] = "elsewhere";
        // The second movie gets the same answer as the first, though these modes load only one for
        // a deck.
        for (const int movieNumber : {1, 2}) {
            EXPECT_EQ(mixer.env.GetAudioDeviceUniqueID(2, movieNumber), c.uniqueID);
            EXPECT_EQ(mixer.env.GetAudioDeviceID(2, movieNumber), c.deviceID);
        }
        mixer.Load(2, mixer.movies.StoppedMovie({440}, 1, false));
        mixer.env.MakeStutterMovie(2, 0.5);
        EXPECT_EQ(DeviceOf(mixer.StutterMovie(2)), c.loopDevice);
    }
}

// Deck 2 has no movie, so its call has nothing to move, but the bar is redrawn all the same; the
// log must hold one redraw for each call.
TEST(Mode2or4, SetPositionMovesALoadedDeckAndRedrawsItsPositionBarEitherWay) {
    ExternalMixer mixer(4);
    mixer.Load(1, mixer.movies.StoppedMovie({440}, 3, false));
    mixer.env.SetPosition(1, 1.5);
    EXPECT_DOUBLE_EQ(mixer.env.GetPosition(1), 1.5);
    mixer.env.SetPosition(2, 1.0);
    EXPECT_EQ(mixer.rack.log, (std::vector<std::string>{"CDTrackPositionSlider 1 DrawTrackPosition",
                                                        "CDTrackPositionSlider 2 DrawTrackPosition"}));

    // A preroll readies the deck where it stands.
    mixer.env.PrerollMovie(1);
    EXPECT_DOUBLE_EQ(mixer.env.GetPosition(1), 1.5);
}

// Calls meant for the internal mixer are accepted here and change nothing, which the untouched
// outputs and the level of the rendered tone confirm.
TEST(Mode2or4, OneMovieADeckAndNoMixerEQOrMetersOfItsOwn) {
    ExternalMixer mixer(2);
    mixer.Load(1, mixer.movies.StoppedMovie({440}, 1, false));
    AMB_Mode2or4& env = mixer.env;
    EXPECT_EQ(env.NumberOfMoviesNeeded(), 1);
    EXPECT_FALSE(env.UsesInternalMixerAndCrossfader());
    EXPECT_TRUE(env.MovieIsLoaded(1));
    EXPECT_FALSE(env.MovieIsLoaded(2));
    // Deck 0 is outside the range and throws, while deck 2 is a valid deck that has no movie.
    EXPECT_THROW(env.MovieIsLoaded(0), OutOfBoundsException);

    // Strong cuts in every band: if one took effect, the peak measured at the end would fall below
    // its expected value.
    env.SetEQMid(1, -20);
    env.SetEQBass(1, -20);
    env.SetEQTreble(1, -20);
    env.SetBassAndTreble(1, -256, -256);
    env.PostLoadInitialisation(1);
    // Neither the EQ calls nor the post-load step has created an insert for the deck.
    EXPECT_EQ(env.MasterDJInserts[1], nullptr);
    // Two different starting values, so that a write to either side, or a swap of the two, is
    // noticed.
    int32_t left = 7, right = 9;
    EXPECT_EQ(env.GetAudioLevels(1, true, left, right), 0);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(right, 9);
    env.StartMovie(1);
    // Deck 1 is on channel 0 by the mode 2 defaults; the expected peak there is 0.5 * 255 / 256,
    // about 0.498.
    const auto out = mixer.movies.Render(4410);
    EXPECT_NEAR(*std::max_element(out[0].begin(), out[0].end()), 0.5 * 255 / 256, 1e-3) << "nothing cut";
}
