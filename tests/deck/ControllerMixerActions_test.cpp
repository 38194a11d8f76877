// A controller's mixer, crossfader and tempo actions, called by name as its scripts call them,
// on the real rack window offscreen in output mode 1 (the on-screen mixer and crossfader in
// play) on the virtual device.
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/ModAmbiro.h"
#include "controllers/DJControllerActions.h"
#include "controls/ControlScales.h"
#include "controls/CrossfadeSlider.h"
#include "controls/TempoSlider.h"
#include "controls/Twister.h"
#include "controls/VolumeSlider.h"
#include "core/App.h"
#include "core/Exceptions.h"
#include "core/ModalRecorder.h"
#include "rack/RackFixture.h"
#include "songloading/ModSongLoader.h"
#include "support/qt/ControllerActionCalls.h"

#include <climits>

namespace {

constexpr const char* kVirtualDevice = "quendal.virtual";

// Opens the rack for each test and calls controller actions by name through call. In the argument
// lists a value comes first, then the channel or deck, then N.
struct ControllerMixerActions : RackFixture {
    std::unique_ptr<SavedOutputSettings> outputs;
    std::unique_ptr<VirtualDeviceMovies> movies;
    std::unique_ptr<App> app;
    std::unique_ptr<ModalRecorder> boxes;
    testsupport::ActionCalls call;

    void SetUp() override {
        RackFixture::SetUp();
        outputs = std::make_unique<SavedOutputSettings>();
        // Mode, device and channels are set before the movies, the app and the rack are created,
        // so that all of these start with output mode 1. Channel 0 carries the master and channel
        // 1 the cue.
        ModOutputs::OutputMode = 1;
        ModOutputs::Mode1StereoOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        movies = std::make_unique<VirtualDeviceMovies>(2);
        app = std::make_unique<App>();
        boxes = std::make_unique<ModalRecorder>();
        // Added before the rack opens. It logs the DrawCrossfader calls it receives in
        // controllerCalls, which is how the tests see that a crossfader change was applied.
        controllers->owned.push_back(
            std::make_unique<RecordingController>(QStringList{"DrawCrossfader"}, controllerCalls, "C"));
        Open();
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
    }
    // The callbacks and the environment go while the rack still stands. After the rack, the other
    // members are released in the reverse of the order in which SetUp made them.
    void TearDown() override {
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
        RackFixture::TearDown();
        boxes.reset();
        app.reset();
        movies.reset();
        outputs.reset();
    }

    // Index -1 asks for a control that has no channel number, such as the headphones knob.
    Twister& Knob(const char* name, int index) {
        return rack->Get<Twister>(QString::fromLatin1(name), index);
    }
    VolumeSlider& Volume(int index) {
        return rack->Get<VolumeSlider>(QStringLiteral("ChannelVolSlider"), index);
    }
    CrossfadeSlider& Crossfader() { return rack->Get<CrossfadeSlider>(QStringLiteral("CrossFader")); }
    TempoSlider& Tempo(int deck) { return rack->Get<TempoSlider>(QStringLiteral("CDTempoSlider"), deck); }
    RackDeviceCanvas& CrossfaderDevice() {
        return rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCrossfaders"), 1);
    }
    // Counts the calls logged since the last count and then empties the whole log. Some tests call
    // it just to start from zero and ignore the result.
    int DrawCrossfaderCalls() {
        const int n = int(controllerCalls.filter(QStringLiteral("DrawCrossfader")).size());
        controllerCalls.clear();
        return n;
    }
};

// Every knob set and read back on the three scales; values outside the scale, and N below
// 1, change nothing.
TEST_F(ControllerMixerActions, KnobsSetAndReadOnEveryScale) {
    struct KnobCase {
        const char* prefix;
        const char* control;
        int channel; // 0: the action takes none
    };
    const KnobCase knobs[] = {{"ChannelGainTwister_", "ChannelGain", 1},
                              {"ChannelHiTwister_", "ChannelHi", 3},
                              {"ChannelMidTwister_", "ChannelMid", 2},
                              {"ChannelLowTwister_", "ChannelLow", 4},
                              {"HeadphonesVolumeTwister_", "CueLevelTwister", 0}};
    for (const KnobCase& k : knobs) {
        SCOPED_TRACE(k.prefix);
        const std::string p = k.prefix;
        // Puts the channel behind the value, or alone when there is no value: for channel 3, {64}
        // becomes {64, 3} and {} becomes {3}. A knob without a channel keeps the list as it is.
        auto with = [&](std::vector<int> values) {
            if (k.channel)
                values.insert(values.begin() + (values.empty() ? 0 : 1), k.channel);
            return values;
        };
        // With N the channel stands in the middle: 2 of 4 on channel 3 is {2, 3, 4}, and {2, 4}
        // for a knob without one.
        auto withN = [&](int value, int N) {
            return k.channel ? std::vector{value, k.channel, N} : std::vector{value, N};
        };
        auto readN = [&](int N) { return k.channel ? std::vector{k.channel, N} : std::vector{N}; };
        Twister& knob = Knob(k.control, k.channel ? k.channel : -1);
        for (const int v : {0, 1, 63, 64, 126, 127}) {
            call(p + "SetPosition0to127", with({v}));
            EXPECT_EQ(call.Int(p + "GetPosition0to127", with({})), v);
            // The knob turns through 320 degrees, from -160 to 160. 0 gives -160, 127 gives 160
            // and 64 gives about 1.26, since a scale of 128 steps has no exact middle.
            EXPECT_NEAR(knob.Angle, -160 + 320.0 * v / 127, 1e-9);
        }
        for (const int v : {0, 128, 255}) {
            call(p + "SetPosition0to255", with({v}));
            EXPECT_EQ(call.Int(p + "GetPosition0to255", with({})), v);
        }
        call(p + "SetPosition0toN", withN(2, 4));
        // 2 of 4 is exactly half way, so the angle is 0. On the 127 scale that is 63.5, which
        // reads as 64.
        EXPECT_EQ(knob.Angle, 0);
        EXPECT_EQ(call.Int(p + "GetPosition0toN", readN(4)), 2);
        EXPECT_EQ(call.Int(p + "GetPosition0to127", with({})), 64);
        call(p + "SetPosition0to127", with({127}));
        for (const auto& [action, values] :
             std::vector<std::pair<std::string, std::vector<int>>>{{"SetPosition0to127", with({128})},
                                                                   {"SetPosition0to127", with({-1})},
                                                                   {"SetPosition0to255", with({256})},
                                                                   {"SetPosition0toN", withN(5, 4)},
                                                                   {"SetPosition0toN", withN(0, 0)},
                                                                   {"SetPosition0toN", withN(0, -3)}})
            call(p + action, values);
        EXPECT_EQ(knob.Angle, 160) << "nothing moved";
        // Any amount: a negative one turns it up, a positive one down, to the ends.
        call(p + "MoveByAmount", with({INT_MAX}));
        EXPECT_EQ(call.Int(p + "GetPosition0to127", with({})), 0);
        // INT_MIN has no positive counterpart in an int, so turning its sign round in 32 bits
        // would overflow. It must still end at the top.
        call(p + "MoveByAmount", with({INT_MIN}));
        EXPECT_EQ(call.Int(p + "GetPosition0to127", with({})), 127);
        // One unit is two degrees: 10 units take the knob from 160 down to 140.
        call(p + "MoveByAmount", with({10}));
        EXPECT_EQ(knob.Angle, 140);
    }
}

// The volume faders read back what was set, N at the top; channel 0 is the master.
TEST_F(ControllerMixerActions, VolumeFadersSetAndReadWithFullLevelAtTheTop) {
    // Z runs downwards, so the full level 127 lies at minZ and 0 at maxZ.
    call("ChannelVolumeSlider_SetPosition0to127", {127, 2});
    EXPECT_EQ(Volume(2).lastZ, Volume(2).minZ);
    call("ChannelVolumeSlider_SetPosition0to127", {0, 2});
    EXPECT_EQ(Volume(2).lastZ, Volume(2).maxZ);
    for (const int v : {0, 1, 40, 64, 100, 127}) {
        call("ChannelVolumeSlider_SetPosition0to127", {v, 3});
        // The fader rests on whole pixels, and one pixel is worth 127 / maxZ steps of the scale. A
        // reading may therefore miss the value set by that much.
        EXPECT_NEAR(call.Int("ChannelVolumeSlider_GetPosition0to127", {3}), v, 127.0 / Volume(3).maxZ) << v;
    }
    for (const int v : {0, 77, 255}) {
        call("ChannelVolumeSlider_SetPosition0to255", {v, 0});
        const int viaChannel0 = Volume(0).lastZ;
        // Moves the master to the top first, so that the next call has to bring it back. Otherwise
        // the comparison would hold even if that call did nothing.
        call("MasterVolumeSlider_SetPosition0to255", {255});
        call("MasterVolumeSlider_SetPosition0to255", {v});
        EXPECT_EQ(Volume(0).lastZ, viaChannel0) << v;
        EXPECT_EQ(call.Int("MasterVolumeSlider_GetPosition0to255"),
                  call.Int("ChannelVolumeSlider_GetPosition0to255", {0}));
    }
    // 3 of 6 is half the travel, whichever end counts as full.
    call("MasterVolumeSlider_SetPosition0toN", {3, 6});
    EXPECT_EQ(Volume(0).lastZ, RoundScale(Volume(0).maxZ / 2.0));
    EXPECT_EQ(call.Int("MasterVolumeSlider_GetPosition0toN", {6}), 3);
    const int before = Volume(1).lastZ;
    // N is 0 here and the value below is over 127, so both calls are refused and channel 1 stays
    // where it was.
    call("ChannelVolumeSlider_SetPosition0toN", {0, 1, 0});
    call("ChannelVolumeSlider_SetPosition0to127", {128, 1});
    EXPECT_EQ(Volume(1).lastZ, before);
    // A positive amount pulls the fader down towards silence and a negative one pushes it up, and
    // both stop at the ends.
    call("ChannelVolumeSlider_MoveByAmount", {INT_MAX, 1});
    EXPECT_EQ(Volume(1).lastZ, Volume(1).maxZ);
    call("ChannelVolumeSlider_MoveByAmount", {INT_MIN, 1});
    EXPECT_EQ(Volume(1).lastZ, 0);
}

TEST_F(ControllerMixerActions, TheCrossfaderTakesValuesAsTheyAreAndReadsNAtItsLeftEnd) {
    const int maxZ = Crossfader().maxZ;
    EXPECT_EQ(call.Int("CrossfaderSlider_GetMinZ"), 0);
    EXPECT_EQ(call.Int("CrossfaderSlider_GetMaxZ"), maxZ);
    EXPECT_EQ(call.Int("CrossfaderSlider_GetCentreZ"), RoundScale(maxZ / 2.0));
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), RoundScale(maxZ / 2.0));
    // Setting and reading run in opposite directions. A value of 0 puts the knob at Z 0, the left
    // end, and that place reads as 127, so a script does not get back the number it sent.
    call("CrossfaderSlider_SetPosition0to127", {0});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetPosition0to127"), 127);
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), 0);
    call("CrossfaderSlider_SetPosition0to255", {255});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), maxZ);
    EXPECT_EQ(call.Int("CrossfaderSlider_GetPosition0to255"), 0);
    // 5 of 4 is off the scale and 0 of 0 has no scale. Neither moves the knob from the right end.
    call("CrossfaderSlider_SetPosition0toN", {5, 4});
    call("CrossfaderSlider_SetPosition0toN", {0, 0});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), maxZ);
    // 1 of 4 sets a quarter of the travel from the left, which reads as 4 - 1 = 3.
    call("CrossfaderSlider_SetPosition0toN", {1, 4});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetPosition0toN", {4}), 3);
    // The amount is added to Z as it is, so -3 goes three pixels to the left; nothing is reversed
    // as it is for the knobs.
    call("CrossfaderSlider_MoveByAmount", {-3});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), RoundScale(maxZ / 4.0) - 3);
    call("CrossfaderSlider_MoveByAmount", {INT_MIN});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), 0);
    // Drops the calls logged by the moves so far, so that the next count belongs to MoveToFullLeft
    // alone.
    DrawCrossfaderCalls();
    call("CrossfaderSlider_MoveToFullLeft", {});
    EXPECT_EQ(DrawCrossfaderCalls(), 0) << "already at the left end";
    call("CrossfaderSlider_MoveToFullRight", {});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), maxZ);
    call("CrossfaderSlider_Centre", {});
    EXPECT_EQ(call.Int("CrossfaderSlider_GetLastZ"), RoundScale(maxZ / 2.0));
    // One call for the move to the right and one for the move to the centre. The repeated centring
    // below changes nothing and draws nothing.
    EXPECT_EQ(DrawCrossfaderCalls(), 2);
    call("CrossfaderSlider_Centre", {});
    EXPECT_EQ(DrawCrossfaderCalls(), 0);
}

// The punch throws the knob to one end and puts it back where the last start found it.
TEST_F(ControllerMixerActions, PunchesRememberThePlaceTheLastStartFound) {
    const int centre = Crossfader().centreZ, maxZ = Crossfader().maxZ;
    // Moved without a punch, so this place is not remembered. The stop that follows must go to the
    // centre, and the knob cannot merely have stayed there.
    Crossfader().AutoMoveKnobToMinimum();
    call("CrossfaderSlider_PunchRight_Stop", {});
    EXPECT_EQ(Crossfader().lastZ, centre) << "a stop without a punch: the place of start-up";
    EXPECT_FALSE(call.Actions().CrossfaderIsPunching);

    struct Step {
        const char* action;
        int lastZ;
        bool punching;
    };
    // The steps build on each other. Either stop ends a punch, whichever side started it, as the
    // fourth step shows. The second of the two left starts finds the knob already at 0 and
    // remembers that place, so the last stop leaves it at 0 instead of the centre.
    const Step steps[] = {
        {"CrossfaderSlider_PunchLeft_Start", 0, true},     {"CrossfaderSlider_PunchLeft_Stop", centre, false},
        {"CrossfaderSlider_PunchRight_Start", maxZ, true}, {"CrossfaderSlider_PunchLeft_Stop", centre, false},
        {"CrossfaderSlider_PunchLeft_Start", 0, true},     {"CrossfaderSlider_PunchLeft_Start", 0, true},
        {"CrossfaderSlider_PunchRight_Stop", 0, false},
    };
    for (const Step& s : steps) {
        // Clears the log before each step. Unlike the plain moves, a punch step draws even when
        // the knob does not change its place.
        DrawCrossfaderCalls();
        call(s.action, {});
        EXPECT_EQ(Crossfader().lastZ, s.lastZ) << s.action;
        EXPECT_EQ(call.Actions().CrossfaderIsPunching, s.punching) << s.action;
        EXPECT_EQ(DrawCrossfaderCalls(), 1) << s.action << ": applied, also when already there";
    }
}

// Channel 1's gain along the crossfader for each side assignment, and channels outside 1-4.
TEST_F(ControllerMixerActions, ChannelAmountsFollowTheAssignmentAlongTheCrossfader) {
    const int maxZ = Crossfader().maxZ;
    struct Case {
        bool left, right;
        double atLeft, atCentre, atThreeQuarters, atRight;
    };
    // A channel on the left keeps full gain up to the centre and then falls in a straight line, to
    // 0.5 at three quarters and 0 at the right end. One on the right rises from 0 to 1 by the
    // centre and then stays. On both sides it is 1 throughout, and on neither side 0.
    const Case cases[] = {{true, false, 1, 1, 0.5, 0},
                          {false, true, 0, 1, 1, 1},
                          {true, true, 1, 1, 1, 1},
                          {false, false, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Entries 1 to 4 hold the left side of channels 1 to 4 and entries 5 to 8 the right side,
        // so channel 1 uses entries 1 and 5.
        ModPrefs::PrefsCrossfaderChannelActive[1] = c.left;
        ModPrefs::PrefsCrossfaderChannelActive[5] = c.right;
        const std::pair<int, double> places[] = {
            {0, c.atLeft}, {maxZ / 2, c.atCentre}, {maxZ * 3 / 4, c.atThreeQuarters}, {maxZ, c.atRight}};
        for (const auto& [z, amount] : places) {
            // Written directly: the amount is worked out from lastZ when asked for, so no move has
            // to be applied first.
            Crossfader().lastZ = z;
            // Within a pixel's share of the travel.
            EXPECT_NEAR(call.Real("CrossfaderSlider_GetChannelAmount0to1", {1}), amount, 0.02)
                << c.left << c.right << " at " << z;
        }
    }
    // -1 cannot be mistaken for a gain, which lies between 0 and 1.
    for (const int channel : {0, 5, -1, INT_MAX})
        EXPECT_EQ(call.Real("CrossfaderSlider_GetChannelAmount0to1", {channel}), -1.0) << channel;
}

// Hidden crossfader, no on-screen mixer, no rack: the neutral answers, nothing moves.
TEST_F(ControllerMixerActions, GettersAnswerNeutrallyWhileTheirPartIsOutOfPlay) {
    EXPECT_TRUE(call.Bool("Crossfader_GetCrossfaderIsInUse"));
    EXPECT_TRUE(call.Bool("Mixer_GetInternalMixerIsInUse"));
    CrossfaderDevice().Hide();
    // Taken after hiding, to show that neither the set nor the punch below moves the hidden
    // crossfader. The punch must not raise its flag either, or a later stop would end a punch that
    // never began.
    const int lastZ = Crossfader().lastZ;
    call("CrossfaderSlider_SetPosition0to127", {0});
    call("CrossfaderSlider_PunchLeft_Start", {});
    EXPECT_EQ(Crossfader().lastZ, lastZ);
    EXPECT_FALSE(call.Actions().CrossfaderIsPunching);
    for (const char* getter : {"CrossfaderSlider_GetMinZ", "CrossfaderSlider_GetLastZ",
                               "CrossfaderSlider_GetCentreZ", "CrossfaderSlider_GetMaxZ",
                               "CrossfaderSlider_GetPosition0to127", "CrossfaderSlider_GetPosition0to255"})
        EXPECT_EQ(call.Int(getter), -1) << getter;
    EXPECT_EQ(call.Int("CrossfaderSlider_GetPosition0toN", {9}), -1);
    EXPECT_EQ(call.Real("CrossfaderSlider_GetChannelAmount0to1", {1}), -1.0);
    EXPECT_FALSE(call.Bool("Crossfader_GetCrossfaderIsInUse"));
    // The assignment answers still: decks 1 and 3 left, 2 and 4 right, in this fixture.
    const std::pair<int, bool> selectors[] = {{0, false}, {1, true},  {2, false},
                                              {6, true},  {7, false}, {9, false}};
    for (const auto& [selector, active] : selectors)
        EXPECT_EQ(call.Bool("Crossfader_GetChannelIsActive", {selector}), active) << selector;
    EXPECT_TRUE(call.Bool("Mixer_GetInternalMixerIsInUse")) << "the mixer is still in play";

    ModAmbiro::Ambiro = std::make_unique<AMB_Base>(false); // an environment that mixes elsewhere
    call("ChannelGainTwister_SetPosition0to127", {127, 1});
    call("Mixer_ToggleMixerCue", {1});
    // The refused set leaves the knob at its middle, and the cue switch stays off as well. The
    // getters below answer -1, or false for a switch, although the rack and its controls still
    // exist.
    EXPECT_EQ(Knob("ChannelGain", 1).Angle, 0);
    EXPECT_FALSE(rack->Deck(1).props.OutputIsCue);
    EXPECT_EQ(call.Int("ChannelGainTwister_GetPosition0to127", {1}), -1);
    EXPECT_EQ(call.Int("MasterVolumeSlider_GetPosition0toN", {10}), -1);
    EXPECT_EQ(call.Int("HeadphonesVolumeTwister_GetPosition0to255"), -1);
    EXPECT_FALSE(call.Bool("Mixer_GetChannelMixerCueState", {1}));
    EXPECT_FALSE(call.Bool("Mixer_GetInternalMixerIsInUse"));
}

TEST_F(ControllerMixerActions, CueSwitchesAndSelectorsToggle) {
    call("Mixer_ToggleMixerCue", {2});
    EXPECT_TRUE(call.Bool("Mixer_GetChannelMixerCueState", {2}));
    // The switch is kept in the deck's own properties, and the getter must agree with them.
    EXPECT_TRUE(rack->Deck(2).props.OutputIsCue);
    call("Mixer_ToggleMixerCue", {2});
    EXPECT_FALSE(call.Bool("Mixer_GetChannelMixerCueState", {2}));
    // Channel 1 starts on the left side in this fixture, so the toggle takes it off. Its gain
    // along the crossfader changes with that, and the controllers are told to draw once.
    call("Crossfader_ToggleCrossfaderSelecter", {1});
    EXPECT_FALSE(ModPrefs::PrefsCrossfaderChannelActive[1]);
    EXPECT_FALSE(call.Bool("Crossfader_GetChannelIsActive", {1}));
    EXPECT_EQ(DrawCrossfaderCalls(), 1);
    // Selector 8 is the right side of channel 4, which starts switched on.
    call("Crossfader_ToggleCrossfaderSelecter", {8});
    EXPECT_FALSE(ModPrefs::PrefsCrossfaderChannelActive[8]);
}

// An index the rack has no control for fails with the nil-object error, nothing changed.
TEST_F(ControllerMixerActions, AnIndexThatNamesNoControlRaisesTheNilObjectError) {
    // The mixer and the rack are in play here, so a wrong index is an error and not a case for a
    // neutral answer. Which index is wrong depends on the control: 0 is the master for the volume
    // slider but names no Hi or Low knob. Likewise, toggling selector 9 raises the error, while
    // merely asking for it answers false.
    const std::pair<const char*, std::vector<int>> calls[] = {
        {"ChannelGainTwister_SetPosition0to127", {1, 5}},
        {"ChannelHiTwister_SetPosition0to127", {1, 0}},
        {"ChannelLowTwister_MoveByAmount", {1, 0}},
        {"ChannelMidTwister_GetPosition0to127", {5}},
        {"ChannelVolumeSlider_SetPosition0to255", {1, 5}},
        {"Mixer_ToggleMixerCue", {0}},
        {"Mixer_GetChannelMixerCueState", {5}},
        {"Crossfader_ToggleCrossfaderSelecter", {9}},
        {"TempoSlider_SetPosition0to127", {1, 5}},
        {"TempoSlider_GetPosition1000to1000", {0}},
    };
    for (const auto& [action, arguments] : calls)
        EXPECT_THROW(call(action, arguments), NilObjectException) << action;
}

// The tempo fader on its scales: the 1000 scale is the deck's change in hundredths of a percent.
TEST_F(ControllerMixerActions, TempoFadersSetNudgeAndRead) {
    struct Case {
        const char* action;
        std::vector<int> arguments;
        int deck;
        int reading; // the 1000 scale afterwards
    };
    // The cases run in order and each deck keeps its place from one to the next, so a refused call
    // must show the reading left before it. The 0 to 127 scale runs against the tempo: 0 is 1000
    // and 127 is -1000. There a value off the scale is refused, while the 1000 scale and the
    // precise moves are limited instead, so 2500 becomes 1000 and -5000 from 1 becomes -1000. With
    // N = 2, 1 is the middle and 2 the slow end.
    const Case cases[] = {
        {"TempoSlider_SetPosition0to127", {127, 1}, 1, -1000},
        {"TempoSlider_SetPosition0to127", {128, 1}, 1, -1000},
        {"TempoSlider_SetPosition0to127", {-1, 1}, 1, -1000},
        {"TempoSlider_SetPosition0to127", {0, 1}, 1, 1000},
        {"TempoSlider_SetPosition0to255", {255, 1}, 1, -1000},
        {"TempoSlider_SetPosition1000to1000", {2500, 2}, 2, 1000},
        {"TempoSlider_SetPosition1000to1000", {-2500, 2}, 2, -1000},
        {"TempoSlider_SetPosition1000to1000", {0, 2}, 2, 0},
        {"TempoSlider_MovePrecisely", {1, 3}, 3, 1},
        {"TempoSlider_MovePrecisely", {-5000, 3}, 3, -1000},
        {"TempoSlider_MovePrecisely", {INT_MAX, 3}, 3, 1000},
        {"TempoSlider_SetPosition0toN", {3, 4, 2}, 4, 0},
        {"TempoSlider_SetPosition0toN", {0, 4, 0}, 4, 0},
        {"TempoSlider_SetPosition0toN", {2, 4, 2}, 4, -1000},
        {"TempoSlider_SetPosition0toN", {1, 4, 2}, 4, 0},
    };
    for (const Case& c : cases) {
        call(c.action, c.arguments);
        EXPECT_EQ(call.Int("TempoSlider_GetPosition1000to1000", {c.deck}), c.reading)
            << c.action << " " << c.arguments[0];
    }
    EXPECT_EQ(call.Int("TempoSlider_GetPosition0toN", {4, 2}), 1) << "the middle";
    // After a precise move the scaled readings read the knob's place.
    call("TempoSlider_MovePrecisely", {-500, 3});
    // Deck 3 stood at 1000 after the last precise move in the table, so -500 leaves 500.
    EXPECT_EQ(call.Int("TempoSlider_GetPosition1000to1000", {3}), 500);
    EXPECT_EQ(call.Int("TempoSlider_GetPosition0to127", {3}), Tempo(3).knobVal0to127());
    // 500 lies a quarter of the way from the fast end: 127 * (1000 - 500) / 2000 = 31.75. The knob
    // rests on whole pixels, hence the margin of 1.
    EXPECT_NEAR(call.Int("TempoSlider_GetPosition0to127", {3}), 32, 1);
    call("TempoSlider_Centre", {3});
    EXPECT_EQ(call.Int("TempoSlider_GetPosition1000to1000", {3}), 0);
    // Centring is not a precise move and clears the mark, so readings no longer depend on the
    // earlier precise value.
    EXPECT_FALSE(Tempo(3).LastActionWasPrecise);

    // Decks 3 and 4 hidden: the moves leave them, the readings do not.
    call("TempoSlider_SetPosition0to127", {100, 3});
    // Taken before the decks are hidden, as the place the three calls below must leave alone.
    const int reading = call.Int("TempoSlider_GetPosition0to127", {3});
    // The second pair holds decks 3 and 4, so hiding its device hides both.
    rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), 2).Hide();
    ASSERT_TRUE(rack->Deck(3).Hidden());
    call("TempoSlider_SetPosition0to127", {64, 3});
    call("TempoSlider_MovePrecisely", {7, 3});
    call("TempoSlider_Centre", {3});
    EXPECT_EQ(call.Int("TempoSlider_GetPosition0to127", {3}), reading);
    EXPECT_NEAR(reading, 100, 1);
}

TEST_F(ControllerMixerActions, WithoutTheRackEveryActionIsNeutral) {
    // Only the global pointer is cleared. The fixture still owns the rack, so it can be put back
    // below.
    ModPrefs::SetMyRack(nullptr);
    call("TempoSlider_SetPosition0to127", {1, 1});
    call("CrossfaderSlider_PunchLeft_Start", {});
    EXPECT_FALSE(call.Actions().CrossfaderIsPunching);
    // On this scale -1 is a real tempo, a hundredth of a percent down, so the neutral answer is 0.
    // The other scales start at 0 and can use -1.
    EXPECT_EQ(call.Int("TempoSlider_GetPosition1000to1000", {1}), 0);
    EXPECT_EQ(call.Int("TempoSlider_GetPosition0to127", {1}), -1);
    EXPECT_EQ(call.Int("ChannelGainTwister_GetPosition0to255", {1}), -1);
    EXPECT_EQ(call.Real("CrossfaderSlider_GetChannelAmount0to1", {1}), -1.0);
    EXPECT_FALSE(call.Bool("Crossfader_GetCrossfaderIsInUse"));
    EXPECT_FALSE(call.Bool("Mixer_GetChannelMixerCueState", {1}));
    // The assignment is kept in the preferences and not in the rack, so it still answers.
    EXPECT_TRUE(call.Bool("Crossfader_GetChannelIsActive", {1}));
    // Put back before TearDown, and to read the fader: the set made without a rack has not moved
    // it.
    ModPrefs::SetMyRack(rack.get());
    EXPECT_EQ(Tempo(1).knobVal1000to1000(), 0);
}

} // namespace
