// The on-screen mixer of modes 1 and 3: what faders, crossfader, cue switch, cue level, gain
// and EQ do to a deck's two movies and its stutter loop, where each movie sounds, and what
// the user is told when one cannot be routed.
#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode3.h"
#include "audio/environment/InternalMixer.h"
#include "media/MoviePlayback.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace envtest;
using testsupport::FakeCrossfader;
using testsupport::FakeDevice;
namespace media = platform::media;
namespace Controls = RackControls;

namespace {

// Records the bass and treble the EQ knobs of a protected track ask for.
class ShelfRecording : public AMB_Mode1 {
public:
    using AMB_Mode1::AMB_Mode1;
    // One pair of bass and treble for each call, in call order.
    std::vector<std::pair<int, int>> shelves;
    // Records first and then forwards to the base class, so the deck still behaves as in mode 1.
    void SetBassAndTreble(int deck, int bass, int treble) override {
        shelves.emplace_back(bass, treble);
        AMB_Mode1::SetBassAndTreble(deck, bass, treble);
    }
};

// Returns one label per device channel, in channel order. A 0 marks a channel the movie doesn't
// sound on, so {42, 0} means the first channel only.
std::vector<uint32_t> LabelsOf(int32_t movie) {
    media::ChannelLayout layout;
    media::GetMovieDeviceChannelLayout(movie, &layout);
    std::vector<uint32_t> labels;
    for (const auto& description : layout.descriptions)
        labels.push_back(description.label);
    return labels;
}

// For amplitude ratios, hence the factor 20: a ratio of 2 is about 6 dB.
double DB(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace

TEST(SlavedMovies, TheMixerBecomesTheMoviesVolumesAndTheGainTheirTracks) {
    struct Case {
        const char* name;
        int fader, masterFader;
        bool crossfaderShown;
        double crossfaderAmount;
        bool cueSwitch;
        int cueKnob512; // the cue level is knob * 255 / 512
        int gain;
        int live, headphones;
    };
    // The live volume is fader times master fader over 255, times the crossfader share when the
    // crossfader is shown, rounded: 100 * 200 / 255 = 78.4 gives 78, and 255 * 0.5 = 127.5 gives
    // 128. The headphone volume ignores the faders and crossfader and needs the cue switch: 402 *
    // 255 / 512 = 200.2 gives 200. The gain goes to the track volumes unscaled and leaves the
    // movie volumes alone.
    const Case cases[] = {
        {"faders at the top", 255, 255, false, 0, false, 512, 256, 255, 0},
        {"channel fader half", 128, 255, false, 0, false, 512, 256, 128, 0},
        {"master fader half", 255, 128, false, 0, false, 512, 256, 128, 0},
        {"20000 / 255", 100, 200, false, 0, false, 512, 256, 78, 0},
        {"crossfader hidden plays no part", 255, 255, false, 0, true, 402, 256, 255, 200},
        {"deck on neither side", 255, 255, true, 0, true, 402, 256, 0, 200},
        {"crossfader half way", 255, 255, true, 0.5, false, 402, 256, 128, 0},
        {"cue at any fader", 0, 0, false, 0, true, 512, 256, 0, 255},
        {"gain at the bottom", 255, 255, false, 0, false, 512, 0, 255, 0},
        {"gain at the top", 255, 255, false, 0, false, 512, 512, 255, 0},
    };
    InternalMixer mixer(1);
    mixer.LoadTone(2, 440);
    // One mixer serves the whole table, so a row sets every control it depends on; otherwise it
    // would inherit the previous row's values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixer.Fader(2).value255 = c.fader;
        mixer.Fader(0).value255 = c.masterFader;
        mixer.rack.Get<FakeDevice>(Controls::RackDeviceCrossfaders, 1).hidden = !c.crossfaderShown;
        mixer.rack.Get<FakeCrossfader>(Controls::CrossFader).amount = c.crossfaderAmount;
        mixer.rack.Deck(2).outputIsCue = c.cueSwitch;
        mixer.Knob(Controls::CueLevelTwister).value512 = c.cueKnob512;
        mixer.Knob(Controls::ChannelGain, 2).value512 = c.gain;
        // Setting the fake controls changes no movie by itself. These two calls read them and pass
        // the results on, so they come after the controls and before the checks.
        mixer.env.SetChannelVolume(2);
        mixer.env.SetChannelGain(2);
        EXPECT_EQ(MovieVolume(mixer.Master(2)), c.live);
        EXPECT_EQ(MovieVolume(mixer.Cue(2)), c.headphones);
        EXPECT_EQ(TrackVolume(mixer.Master(2)), c.gain);
        EXPECT_EQ(TrackVolume(mixer.Cue(2)), c.gain);
    }
    // The last row left the live movie at 255 with its fader still up, so the silence comes from
    // this call and not from a control.
    mixer.env.ZeroChannelVolume(2);
    EXPECT_EQ(MovieVolume(mixer.Master(2)), 0);
    EXPECT_EQ(MovieVolume(mixer.Cue(2)), 0);
}

TEST(SlavedMovies, TheStutterLoopTakesTheGainAndSoundsOnTheCueSideOnlyWhileStuttering) {
    InternalMixer mixer(1);
    mixer.LoadTone(3, 440);
    mixer.Knob(Controls::ChannelGain, 3).value512 = 300;
    mixer.Knob(Controls::CueLevelTwister).value512 = 402;
    // Both flags and the knobs are set before the loop is made, because making it also gives it
    // its gain and level: 402 * 255 / 512 is 200 after rounding.
    mixer.rack.Deck(3).isStuttering = true;
    mixer.rack.Deck(3).outputIsCue = true;
    mixer.env.MakeStutterMovie(3, 1.0);
    const int32_t loop = mixer.env.StutterMoviePlayers[3]->Movie()->Handle();
    EXPECT_EQ(LabelsOf(loop), (std::vector<uint32_t>{0, 42})) << "the cue channel";
    EXPECT_EQ(TrackVolume(loop), 300);
    EXPECT_EQ(MovieVolume(loop), 200);

    struct Case {
        bool stuttering, cueSwitch;
        int volume;
    };
    // The order of the rows matters. The first brings the volume to 0; the second has the cue
    // switch on but isn't stuttering, so it keeps that 0 instead of going to 200; the third meets
    // both conditions and gets 200.
    for (const Case& c : {Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 200}}) {
        mixer.rack.Deck(3).isStuttering = c.stuttering;
        mixer.rack.Deck(3).outputIsCue = c.cueSwitch;
        mixer.env.SetAllStutterVolumes();
        EXPECT_EQ(MovieVolume(loop), c.volume)
            << c.stuttering << c.cueSwitch << " (not stuttering: unchanged)";
    }
}

TEST(SlavedMovies, EQReachesBothInsertsAndAProtectedTrackTakesItsShelvesFromTheKnobs) {
    InternalMixer mixer(1);
    // A 50 Hz tone lies in the range of the bass control, and at 0.05 a 10 dB boost peaks near
    // 0.16, without clipping.
    mixer.LoadTone(1, 50, 0.05);
    ASSERT_NE(mixer.env.MasterDJInserts[1], nullptr);
    ASSERT_NE(mixer.env.SlaveDJInserts[1], nullptr);
    // The cue side must be audible before the flat reference is rendered, since the ratios below
    // divide by its level.
    mixer.rack.Deck(1).outputIsCue = true;
    mixer.Knob(Controls::CueLevelTwister).value512 = 512;
    mixer.env.SetChannelVolume(1);
    mixer.env.StartMovie(1);
    media::StartMovie(mixer.Cue(1));
    const auto flat = mixer.movies.Render(kRate);
    // A knob value of 1 is worth 20 dB: 0.5 gives 10 dB and -0.25 gives -5 dB. Both rows are
    // compared with the same flat render, so the second also shows that a new value replaces the
    // old one instead of adding to it.
    for (const auto& [value, decibels] : {std::pair{0.5f, 10.0}, std::pair{-0.25f, -5.0}}) {
        SCOPED_TRACE(value);
        mixer.env.SetEQBass(1, value);
        const auto out = mixer.movies.Render(kRate);
        for (size_t side : {0u, 1u})
            EXPECT_NEAR(DB(testsupport::Rms(out[side], kRate / 2) / testsupport::Rms(flat[side], kRate / 2)),
                        decibels, 0.5)
                << "channel " << side;
    }

    InternalMixer protectedDeck(1, [] { return std::make_unique<ShelfRecording>(true); });
    // The cast is valid because the factory passed to the mixer creates exactly this type.
    auto& recording = static_cast<ShelfRecording&>(protectedDeck.env);
    // The flag has to be set before the track is loaded, because loading is what would create the
    // inserts.
    protectedDeck.env.MovieIsAProtectedAAC[2] = true;
    protectedDeck.LoadTone(2, 440);
    EXPECT_EQ(protectedDeck.env.MasterDJInserts[2], nullptr) << "no inserts on a protected track";
    protectedDeck.Knob(Controls::ChannelLow, 2).value512 = 512;
    protectedDeck.Knob(Controls::ChannelHi, 2).value512 = 0;
    protectedDeck.env.SetEQBass(2, 0.1f);
    protectedDeck.env.SetEQMid(2, 0.1f);
    protectedDeck.env.SetEQTreble(2, -0.3f);
    // Three EQ calls leave two entries, and the arguments 0.1 and -0.3 appear in neither. The
    // values are the knob positions less 256: 512 becomes 256 and 0 becomes -256.
    EXPECT_EQ(recording.shelves, (std::vector<std::pair<int, int>>{{256, -256}, {256, -256}}));
}

TEST(SlavedMovies, PositionPrerollAndSyncMoveBothMoviesAndTheBarFollows) {
    InternalMixer mixer(3);
    mixer.LoadTone(4, 440);
    // Drops whatever loading wrote to the log, so that the final comparison sees only the calls
    // below.
    mixer.rack.log.clear();
    mixer.env.SetPosition(4, 2.5);
    EXPECT_DOUBLE_EQ(mixer.env.MasterMoviePlayers[4]->Position(), 2.5);
    EXPECT_DOUBLE_EQ(mixer.env.SlaveMoviePlayers[4]->Position(), 2.5);
    // Moves the cue movie alone, to give SyncPosition a difference to undo.
    mixer.env.SlaveMoviePlayers[4]->SetPosition(1.0);
    mixer.env.SyncPosition(4);
    EXPECT_DOUBLE_EQ(mixer.env.SlaveMoviePlayers[4]->Position(), 2.5) << "the cue back at the master's place";
    mixer.env.PrerollMovie(4);
    EXPECT_DOUBLE_EQ(mixer.env.SlaveMoviePlayers[4]->Position(), 2.5);
    mixer.env.SetPosition(1, 1.0);
    // The log is compared exactly, so an additional redraw would fail too: the three calls for
    // deck 4 account for two entries and the call for deck 1 for one.
    EXPECT_EQ(mixer.rack.log, (std::vector<std::string>{"CDTrackPositionSlider 4 DrawTrackPosition",
                                                        "CDTrackPositionSlider 4 DrawTrackPosition",
                                                        "CDTrackPositionSlider 1 DrawTrackPosition"}))
        << "an empty deck's bar is redrawn too";
}

TEST(SlavedMovies, ModeOneHearsTheLiveMixOnItsChannelAndTheCueOnlyWhileCueing) {
    InternalMixer mixer(1);
    mixer.LoadTone(1, 440);
    // The two movies use opposite channels, which lets the render below measure live mix and cue
    // separately.
    EXPECT_EQ(LabelsOf(mixer.Master(1)), (std::vector<uint32_t>{42, 0}));
    EXPECT_EQ(LabelsOf(mixer.Cue(1)), (std::vector<uint32_t>{0, 42}));
    mixer.Fader(1).value255 = 200;
    mixer.Fader(0).value255 = 150;
    mixer.Knob(Controls::CueLevelTwister).value512 = 256;
    mixer.env.SetChannelVolume(1);
    mixer.env.StartMovie(1);
    media::StartMovie(mixer.Cue(1)); // as the slaving callback does once the clock runs

    // 200 * 150 / 255 = 117.6 rounds to movie volume 118. A volume of 256 is full level, so the
    // factor is 118 / 256, about 0.46, and the tone's peak of 0.25 comes out near 0.115.
    const double live = std::round(200.0 * 150 / 255) / 256;
    for (const bool cue : {false, true}) {
        SCOPED_TRACE(cue);
        mixer.rack.Deck(1).outputIsCue = cue;
        mixer.env.SetChannelVolume(1);
        mixer.movies.Render(512); // a change glides over one buffer
        // 4410 frames hold 44 periods of the 440 Hz tone, enough for the largest sample to come
        // very close to the true peak.
        const auto out = mixer.movies.Render(4410);
        const auto peak = [](const std::vector<float>& channel) {
            return *std::max_element(channel.begin(), channel.end());
        };
        // The live side is checked in both passes, so turning the cue on must not change it. The
        // tolerance is a little more than one volume step, 0.25 / 256 or about 0.00098.
        EXPECT_NEAR(peak(out[0]), 0.25 * live, 1e-3);
        EXPECT_NEAR(peak(out[1]), cue ? 0.25 * 127 / 256 : 0.0, 1e-3);
    }
    EXPECT_TRUE(mixer.boxes.Messages().isEmpty());
}

TEST(SlavedMovies, ModeThreePutsMasterAndCueOnTheirPairsAlsoOfOneDevice) {
    InternalMixer mixer(3);
    mixer.LoadTone(2, 440);
    mixer.env.MakeStutterMovie(2, 1.0);
    // Both pairs lie on one four-channel device: the master takes the first two channels, the cue
    // the last two, and the stutter loop shares the cue's pair.
    EXPECT_EQ(LabelsOf(mixer.Master(2)), (std::vector<uint32_t>{1, 2, 0, 0}));
    EXPECT_EQ(LabelsOf(mixer.Cue(2)), (std::vector<uint32_t>{0, 0, 1, 2}));
    EXPECT_EQ(LabelsOf(mixer.env.StutterMoviePlayers[2]->Movie()->Handle()),
              (std::vector<uint32_t>{0, 0, 1, 2}));
    // While both outputs name the same device, the movie number makes no difference to the answer.
    for (int movieNumber : {0, 1, 2}) {
        EXPECT_EQ(mixer.env.GetAudioDeviceUniqueID(3, movieNumber), kVirtualDevice);
        EXPECT_EQ(DeviceOf(mixer.Cue(2)), kVirtualDevice);
    }
    // With the two outputs on different devices the movie number decides: 1 selects the master
    // device, while 0 and 2 select the cue device.
    ModOutputs::Mode3CueOutputDeviceUniqueID = "cue card";
    EXPECT_EQ(mixer.env.GetAudioDeviceUniqueID(1, 1), kVirtualDevice);
    EXPECT_EQ(mixer.env.GetAudioDeviceUniqueID(1, 0), "cue card") << "any other movie is the cue";
    EXPECT_EQ(mixer.env.GetAudioDeviceUniqueID(1, 2), "cue card");
    EXPECT_EQ(mixer.env.GetAudioDeviceID(1, 2),
              ModCoreAudioExtensions::GetAudioDeviceIDForDefaultOutputDevice())
        << "not attached: the default device";
    EXPECT_TRUE(mixer.boxes.Messages().isEmpty());
}

TEST(SlavedMovies, AFailedRoutingIsToldForThatMovieAloneAndTheLoopStillGetsItsLevel) {
    struct Case {
        int mode;
        // Points at the channel setting of the mode under test, so that one loop body can break
        // the master routing in either mode.
        int* masterChannel;
        int badMaster;
    };
    for (const Case& c : {Case{1, &ModOutputs::Mode1MasterOutputChannel, 2},
                          Case{3, &ModOutputs::Mode3MasterOutputChannel, 3}}) {
        SCOPED_TRACE(c.mode);
        InternalMixer mixer(c.mode);
        *c.masterChannel = c.badMaster;
        // The channel was changed before this load, and loading is where the routing is tried, so
        // the message appears now. The exact list also shows that the cue movie reported nothing.
        mixer.LoadTone(2, 440);
        EXPECT_EQ(mixer.boxes.Messages(), QStringList{"Couldn't map Master channels for CD Player 2 (-50)"});
        // Looks at the first channel the cue should use: index 1 in mode 1, and index 2, the start
        // of the second pair, in mode 3.
        EXPECT_EQ(LabelsOf(mixer.Cue(2)).at(c.mode == 1 ? 1 : 2), c.mode == 1 ? 42u : 1u)
            << "the cue is mapped";

        (c.mode == 1 ? ModOutputs::Mode1CueOutputChannel : ModOutputs::Mode3CueOutputChannel) = 7;
        // The cue channel is now bad as well, so this load reports the cue movie, and the loop
        // made below, which uses the cue output, fails too.
        mixer.LoadTone(4, 440);
        mixer.rack.Deck(4).isStuttering = true;
        mixer.Knob(Controls::CueLevelTwister).value512 = 512;
        mixer.rack.Deck(4).outputIsCue = true;
        mixer.Knob(Controls::ChannelGain, 4).value512 = 300;
        mixer.env.MakeStutterMovie(4, 1.0);
        // The loop is made last, so its message, which names neither Master nor Cue, ends the
        // list. The messages from loading come before it.
        EXPECT_EQ(mixer.boxes.Messages().last(), "Couldn't map channels for CD Player 4 (-50)");
        EXPECT_TRUE(mixer.boxes.Messages().contains("Couldn't map Cue channels for CD Player 4 (-50)"));
        const int32_t loop = mixer.env.StutterMoviePlayers[4]->Movie()->Handle();
        // A failed mapping doesn't cut the setup short: the loop still gets its gain of 300 and
        // the full cue level, 512 * 255 / 512 = 255.
        EXPECT_EQ(TrackVolume(loop), 300);
        EXPECT_EQ(MovieVolume(loop), 255);
    }
}
