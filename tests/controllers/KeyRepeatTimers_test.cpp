// Held controller buttons: the start actions, the timers' ticks on the stepped clock, each
// kind's step and key-up on the fake rack, the notifications, and how timers end.
#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerSubsystem.h"
#include "controllers/DJControllerTimerGeneric.h"
#include "core/Exceptions.h"
#include "subsystems/Subsystems.h"
#include "support/qt/ControllerActionCalls.h"
#include "support/qt/FakeRack.h"
#include "support/qt/RecordingControllers.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testsupport::FakeRack;

// An environment that mixes on screen (or not), so the mixer and crossfader are in play.
class MixingEnvironment : public AMB_Base {
public:
    MixingEnvironment() : AMB_Base(false) {}
    // True at first, so that the channel and headphones start actions make their timers; a test
    // sets it to false to take the mixer out of play.
    bool mixing = true;
    bool UsesInternalMixerAndCrossfader() override { return mixing; }
};

// A controller whose held buttons and step multipliers the test sets.
class HeldButtons : public DJController {
public:
    using DJController::DJController;
    // Element numbers of the buttons that count as down. A timer looks at its tick, so taking a
    // number out brings the key-up at the next tick, not at once.
    std::set<int64_t> held;
    // These scale the step of a held button: `move` serves the twisters and sliders, `angle` the
    // jog and shuttle wheels.
    int move = 1;
    int angle = 1;
    bool ButtonIsDown(const Value& elementID) override { return held.contains(elementID.integer); }
    int MoveMultiplier() const override { return move; }
    int AngleMoveMultiplier() const override { return angle; }
};

// A start action puts a timer into the registry, the clock makes it tick, and the effects are read
// from the rack's log and from `notified`. Tests change `held` on the controller to keep a button
// down or let it go.
struct KeyRepeatTimers : ::testing::Test {
    SteppedClock clock;
    DJControllerRegistry registry;
    std::shared_ptr<HeldButtons> controller = std::make_shared<HeldButtons>(registry);
    testsupport::ActionCalls call{*controller};
    // Held by pointer so that a test can destroy the rack and go on without one.
    std::unique_ptr<FakeRack> rack = std::make_unique<FakeRack>();
    // The constructor hands this object to `ModAmbiro::Ambiro`, which owns it from then on. The
    // raw pointer stays for switching `mixing` and must not be used after the destructor's reset.
    MixingEnvironment* environment = new MixingEnvironment;
    QStringList notified;

    KeyRepeatTimers() {
        ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(environment);
        auto recording = std::make_unique<RecordingControllers>();
        // A and B have the change and the finish scripts. With C below, a change is told to two
        // controllers and an end to three, which the expected lists rely on.
        for (const char* name : {"A", "B"})
            recording->owned.push_back(std::make_unique<RecordingController>(
                QStringList{"TempoSliderHasChanged", "TempoSliderHasFinished", "PitchBendHasChanged",
                            "PitchBendHasFinished", "CrossfaderHasChanged", "CrossfaderHasFinished"},
                notified, QString::fromLatin1(name)));
        // C follows only the ends.
        recording->owned.push_back(std::make_unique<RecordingController>(
            QStringList{"TempoSliderHasFinished", "PitchBendHasFinished", "CrossfaderHasFinished"}, notified,
            QStringLiteral("C")));
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(recording);
        Subsystems::Install(std::move(subsystems));
    }
    ~KeyRepeatTimers() override {
        // The timers go first, while the controller, the recorders and the environment still
        // exist. The recorders are replaced next, before `notified`, into which they write, is
        // destroyed with the other members.
        ModDJControllers::DropAllDJControllerTimers(registry);
        Subsystems::Install(Subsystems::Standard());
        ModAmbiro::Ambiro.reset();
    }
    // What the rack and the controllers saw since the last look.
    std::vector<std::string> TakeLog() { return std::exchange(rack->log, {}); }
    QStringList TakeNotified() { return std::exchange(notified, {}); }
};

// Every start action, its button let go before the first tick: no step, its key-up alone.
TEST_F(KeyRepeatTimers, AButtonReleasedBeforeTheFirstTickGivesOnlyTheKeyUpStep) {
    // `periodMs` is the time to the first tick; `rack` and `notified` hold what the key-up alone
    // causes.
    struct Case {
        const char* action;
        std::vector<int> arguments; // direction, index
        int periodMs;
        std::vector<std::string> rack; // after the start's own calls
        QStringList notified;
    };
    // The tempo slider ticks after 50 ms, the other kinds after 10 ms. Twisters and volume sliders
    // leave no trace at key-up. The wheels are stopped, the bend is ended on its deck, and the
    // crossfader, tempo and bend kinds tell the controllers.
    const Case cases[] = {
        {"ChannelGainTwister_Start", {1, 1}, 10, {}, {}},
        {"ChannelHiTwister_Start", {1, 2}, 10, {}, {}},
        {"ChannelMidTwister_Start", {1, 3}, 10, {}, {}},
        {"ChannelLowTwister_Start", {1, 4}, 10, {}, {}},
        {"ChannelVolumeSlider_Start", {1, 1}, 10, {}, {}},
        {"MasterVolumeSlider_Start", {1}, 10, {}, {}},
        {"HeadphonesVolumeTwister_Start", {1}, 10, {}, {}},
        {"CrossfaderSlider_Start",
         {1},
         10,
         {},
         {"A:CrossfaderHasFinished()", "B:CrossfaderHasFinished()", "C:CrossfaderHasFinished()"}},
        {"TempoSlider_Start",
         {1, 2},
         50,
         {},
         {"A:TempoSliderHasFinished(inPlayer,2)", "B:TempoSliderHasFinished(inPlayer,2)",
          "C:TempoSliderHasFinished(inPlayer,2)"}},
        {"JogWheel_Start", {1, 3}, 10, {"CDJogWheel 3 JogWheelStop"}, {}},
        {"ShuttleWheel_Start", {-1, 4}, 10, {"CDJogWheel 4 JogWheelStop"}, {}},
        {"CDPlayer_PitchBend_Start",
         {-1, 1},
         10,
         {"CDPlayer 1 EndPitchBendDown"},
         {"A:PitchBendHasFinished(inPlayer,1)", "B:PitchBendHasFinished(inPlayer,1)",
          "C:PitchBendHasFinished(inPlayer,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // `held` is empty here, so the first tick already finds button 7 up.
        call.Start(c.action, 7, c.arguments);
        ASSERT_EQ(registry.DJControllerTimers.size(), 1u);
        // Drops whatever the start itself did on the rack, such as beginning a bend.
        TakeLog();
        // One millisecond short of the period, then exactly on it, which pins down the length of
        // the first interval.
        clock.AdvanceMs(c.periodMs - 1);
        EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << "nothing before the first tick";
        clock.AdvanceMs(1);
        EXPECT_EQ(TakeLog(), c.rack);
        EXPECT_EQ(TakeNotified(), c.notified);
        EXPECT_TRUE(registry.DJControllerTimers.empty());
        // 100 ms is two periods of the tempo kind and ten of the others.
        clock.AdvanceMs(100);
        EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << "no tick after the key-up";
    }
}

// Each kind's step while held, with the multipliers read at every tick, then its release.
TEST_F(KeyRepeatTimers, EachKindStepsItsControlWhileHeld) {
    struct Case {
        const char* action;
        std::vector<int> arguments; // direction, index
        int move, angle;
        std::string step; // one tick's call on the rack
    };
    // The step is direction x multiplier: -1 x 12 = -12, and 2 x 1 = 2, so the direction is not
    // reduced to its sign. The master volume is slider 0, while the headphones and the crossfader
    // log the index -1. The shuttle gets a position instead, such as 5 + 2 x 64 = 133. In the last
    // case -2147483647 x 65535 leaves the 32-bit range and is held at its lower end.
    const Case cases[] = {
        {"ChannelGainTwister_Start", {1, 2}, 6, 1, "ChannelGain 2 AutoMoveTwisterByAmount 6"},
        {"ChannelHiTwister_Start", {-1, 3}, 12, 1, "ChannelHi 3 AutoMoveTwisterByAmount -12"},
        {"ChannelMidTwister_Start", {2, 1}, 1, 1, "ChannelMid 1 AutoMoveTwisterByAmount 2"},
        {"ChannelLowTwister_Start", {1, 4}, 1, 1, "ChannelLow 4 AutoMoveTwisterByAmount 1"},
        {"ChannelVolumeSlider_Start", {-1, 3}, 6, 1, "ChannelVolSlider 3 AutoMoveKnobByAmount -6"},
        {"MasterVolumeSlider_Start", {1}, 65535, 1, "ChannelVolSlider 0 AutoMoveKnobByAmount 65535"},
        {"HeadphonesVolumeTwister_Start", {-1}, 1, 1, "CueLevelTwister -1 AutoMoveTwisterByAmount -1"},
        {"CrossfaderSlider_Start", {1}, 12, 1, "CrossFader -1 AutoMoveKnobByAmount 12"},
        {"JogWheel_Start", {-1, 3}, 1, 24, "CDJogWheel 3 AutoMoveInnerDial -24"},
        // The shuttle's place: direction x (5 + 2 x angle multiplier).
        {"ShuttleWheel_Start", {1, 4}, 1, 64, "CDJogWheel 4 AutoMoveOuterDialToPosition 133"},
        {"ShuttleWheel_Start", {-1, 2}, 1, 1, "CDJogWheel 2 AutoMoveOuterDialToPosition -7"},
        // A direction near the Integer limit: the step stays within it.
        {"ChannelGainTwister_Start",
         {-2147483647, 1},
         65535,
         1,
         "ChannelGain 1 AutoMoveTwisterByAmount -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        controller->held = {7};
        controller->move = c.move;
        controller->angle = c.angle;
        call.Start(c.action, 7, c.arguments);
        TakeLog();
        // Three ticks of 10 ms give three equal calls; the shuttle too is sent its position again
        // at each of them.
        clock.AdvanceMs(30);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{c.step, c.step, c.step}));
        controller->held.clear();
        clock.AdvanceMs(10);
        // The wheels log their stop at key-up, which the test above checks, so it is dropped here.
        TakeLog();
        EXPECT_TRUE(registry.DJControllerTimers.empty());
    }
}

TEST_F(KeyRepeatTimers, TheCrossfaderAndTempoKindsTellEveryControllerWithTheScript) {
    // Two buttons down at once run two timers side by side: 1 for the crossfader, 2 for the tempo
    // of deck 3.
    controller->held = {1, 2};
    call.Start("CrossfaderSlider_Start", 1, {-1});
    controller->move = 65535; // Shift: the tempo reaches its end on the first tick
    call.Start("TempoSlider_Start", 2, {1, 3});
    // Covers two crossfader ticks; the tempo's first is not due until 50 ms. C has no change
    // script and so is absent from the list.
    clock.AdvanceMs(20);
    EXPECT_EQ(TakeNotified(), (QStringList{"A:CrossfaderHasChanged()", "B:CrossfaderHasChanged()",
                                           "A:CrossfaderHasChanged()", "B:CrossfaderHasChanged()"}));
    // The crossfader ticks at 30, 40 and 50 ms. The tempo tick is due at 50 ms as well and is told
    // before the crossfader's, so its lines stand between those of 40 and 50 ms.
    clock.AdvanceMs(30);
    EXPECT_EQ(TakeNotified(),
              (QStringList{"A:CrossfaderHasChanged()", "B:CrossfaderHasChanged()", "A:CrossfaderHasChanged()",
                           "B:CrossfaderHasChanged()", "A:TempoSliderHasChanged(inPlayer,3,inTempo,1000)",
                           "B:TempoSliderHasChanged(inPlayer,3,inTempo,1000)", "A:CrossfaderHasChanged()",
                           "B:CrossfaderHasChanged()"}));
    // The step of 65535 is cut to the end of the fader's travel, and the same 1000 went out as
    // `inTempo`.
    EXPECT_EQ(rack->Get<testsupport::FakeTempoFader>(RackControls::CDTempoSlider, 3).value1000, 1000);
    // The crossfader out of play: nothing moves, the controllers still hear of the tick.
    environment->mixing = false;
    TakeLog();
    // Lets button 1 go and keeps 2 down, so the next tick is the crossfader's key-up while the
    // tempo timer runs on.
    controller->held = {2};
    clock.AdvanceMs(10);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
    EXPECT_EQ(TakeNotified(), (QStringList{"A:CrossfaderHasFinished()", "B:CrossfaderHasFinished()",
                                           "C:CrossfaderHasFinished()"}));
    controller->held.clear();
    // The clock stands 60 ms after the start, so this goes past the tempo's tick at 100 ms, which
    // finds the button up.
    clock.AdvanceMs(50);
    EXPECT_EQ(TakeNotified(),
              (QStringList{"A:TempoSliderHasFinished(inPlayer,3)", "B:TempoSliderHasFinished(inPlayer,3)",
                           "C:TempoSliderHasFinished(inPlayer,3)"}));
    EXPECT_TRUE(registry.DJControllerTimers.empty());
}

// The bend grows 0.16 a second from its start and stays at 0.32 from 2 s; the release ends it.
TEST_F(KeyRepeatTimers, APitchBendRampsWithTheTimeHeldAndEndsAtRelease) {
    // Both directions use deck 2, so the second round also needs the first to have left neither a
    // bend nor a timer behind.
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        controller->held = {9};
        call.Start("CDPlayer_PitchBend_Start", 9, {direction, 2});
        auto& deck = rack->Deck(2);
        EXPECT_EQ(deck.pitchBendMode, direction);
        // One bend at a time: a second start leaves the running one alone.
        call.Start("CDPlayer_PitchBend_Start", 9, {direction, 2});
        EXPECT_EQ(registry.DJControllerTimers.size(), 1u);
        TakeLog();
        clock.AdvanceMs(1000);
        const std::vector<std::string> log = TakeLog();
        // 1000 ms at 10 ms a tick. The first tick comes 0.01 s after the start and gives 0.16 x
        // 0.01 = 0.0016; the last gives 0.16 x 1 = 0.16.
        ASSERT_EQ(log.size(), 100u);
        EXPECT_EQ(log.front(), "CDPlayer 2 SetTempo " + std::to_string(direction * 0.0016));
        EXPECT_EQ(log.back(), "CDPlayer 2 SetTempo " + std::to_string(direction * 0.16));
        // At 2.5 s the ramp would stand at 0.16 x 2.5 = 0.40; the limit keeps it at 0.32.
        clock.AdvanceMs(1500);
        EXPECT_EQ(TakeLog().back(), "CDPlayer 2 SetTempo " + std::to_string(direction * 0.32));
        const QStringList told = TakeNotified();
        // The last line is B's, because C has no script for a change.
        EXPECT_EQ(told.back(),
                  QStringLiteral("B:PitchBendHasChanged(inPlayer,2,inBendAmount,%1)").arg(direction * 0.32));
        controller->held.clear();
        clock.AdvanceMs(10);
        EXPECT_EQ(TakeLog(), std::vector<std::string>{direction == -1 ? "CDPlayer 2 EndPitchBendDown"
                                                                      : "CDPlayer 2 EndPitchBendUp"});
        EXPECT_EQ(TakeNotified(),
                  (QStringList{"A:PitchBendHasFinished(inPlayer,2)", "B:PitchBendHasFinished(inPlayer,2)",
                               "C:PitchBendHasFinished(inPlayer,2)"}));
    }
    // A load in progress: no bend and no notification; the release still ends it.
    controller->held = {9};
    call.Start("CDPlayer_PitchBend_Start", 9, {1, 1});
    // Locked after the start, because a start on a deck that is already loading makes no timer.
    rack->Deck(1).lockedWhilstLoading = true;
    TakeLog();
    // Five ticks go by with the timer alive but without a call on the deck.
    clock.AdvanceMs(50);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
    controller->held.clear();
    clock.AdvanceMs(10);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"CDPlayer 1 EndPitchBendUp"});
    // One finish for each of the three controllers; a change told during the load would make the
    // count higher.
    EXPECT_EQ(TakeNotified().size(), 3);
}

TEST_F(KeyRepeatTimers, TheStartActionsCreateATimerOnlyWhenTheirConditionsHold) {
    // Starts one action, notes whether it made a timer and drops the timers, so that each check
    // begins with an empty registry. Dropping runs no key-up, which the last check on `notified`
    // confirms.
    auto started = [&](const char* action, std::vector<int> arguments) {
        call.Start(action, 1, arguments);
        const bool made = !registry.DJControllerTimers.empty();
        ModDJControllers::DropAllDJControllerTimers(registry);
        return made;
    };
    rack->Deck(2).lockedWhilstLoading = true;
    EXPECT_TRUE(started("TempoSlider_Start", {1, 2})) << "a loading deck's tempo";
    EXPECT_FALSE(started("JogWheel_Start", {1, 2}));
    EXPECT_FALSE(started("ShuttleWheel_Start", {1, 2}));
    EXPECT_FALSE(started("CDPlayer_PitchBend_Start", {1, 2}));
    rack->Deck(3).hidden = true;
    EXPECT_FALSE(started("TempoSlider_Start", {1, 3}));
    EXPECT_FALSE(started("JogWheel_Start", {1, 3}));
    // A bend is already running on this deck, and a new one is refused even in the other
    // direction.
    rack->Deck(4).pitchBendMode = -1;
    EXPECT_FALSE(started("CDPlayer_PitchBend_Start", {1, 4}));
    // Hiding the crossfader device blocks the crossfader's start but not the master volume's.
    rack->Get<testsupport::FakeDevice>(RackControls::RackDeviceCrossfaders, 1).hidden = true;
    EXPECT_FALSE(started("CrossfaderSlider_Start", {1}));
    EXPECT_TRUE(started("MasterVolumeSlider_Start", {1}));
    environment->mixing = false;
    EXPECT_FALSE(started("ChannelGainTwister_Start", {1, 1}));
    EXPECT_FALSE(started("HeadphonesVolumeTwister_Start", {1}));
    // Comes last because the checks above need the rack's controls. With no rack at all a start is
    // quietly ignored, whereas a deck missing from an existing rack makes it throw.
    rack.reset();
    EXPECT_FALSE(started("TempoSlider_Start", {1, 1})) << "no rack";
    EXPECT_EQ(TakeNotified(), QStringList{});
}

// A deck the rack lacks fails the start at once; a channel the rack lacks fails each step,
// and the timer still ends at key-up.
TEST_F(KeyRepeatTimers, AnIndexThatNamesNoControlNeverEndsTheProgram) {
    controller->held = {1};
    // These actions look their deck up at the start, so deck 5 throws there, before a timer is
    // made.
    for (const char* action :
         {"TempoSlider_Start", "JogWheel_Start", "ShuttleWheel_Start", "CDPlayer_PitchBend_Start"})
        EXPECT_THROW(call.Start(action, 1, {1, 5}), NilObjectException) << action;
    EXPECT_TRUE(registry.DJControllerTimers.empty());
    // The channel actions make their timer without finding the control first, so gain 0 and volume
    // 5 fail at their ticks instead. The low twister on channel 4 exists, and its two steps show
    // that a failing timer doesn't hold up the others.
    call.Start("ChannelGainTwister_Start", 1, {1, 0});
    call.Start("ChannelVolumeSlider_Start", 1, {1, 5});
    call.Start("ChannelLowTwister_Start", 1, {1, 4});
    clock.AdvanceMs(20);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"ChannelLow 4 AutoMoveTwisterByAmount 1",
                                                   "ChannelLow 4 AutoMoveTwisterByAmount 1"}));
    controller->held.clear();
    clock.AdvanceMs(10);
    EXPECT_TRUE(registry.DJControllerTimers.empty());
}

// A controller that shuts down with a button still held ends that button's timer, key-up
// included; the quit drops every timer without a step.
TEST(KeyRepeatTimerEnds, AControllerThatShutsDownEndsItsTimersAndTheQuitDropsAll) {
    // Works on the subsystem's own registry in place of the fixture's, since the shutdown and the
    // quit act on that one.
    SteppedClock clock;
    FakeRack rack;
    DJControllerSubsystem subsystem;
    auto held = std::make_shared<HeldButtons>(subsystem.Registry());
    held->SetUniqueID("HELD");
    // Entering the controller in the dictionaries lets the shutdown reach it. `other` is not
    // entered, so its timer has to survive the shutdown.
    held->AddToDictionaries();
    auto other = std::make_shared<HeldButtons>(subsystem.Registry());
    other->SetUniqueID("OTHR");
    held->held = other->held = {1};
    testsupport::ActionCalls(*held).Start("JogWheel_Start", 1, {1, 1});
    testsupport::ActionCalls(*other).Start("ShuttleWheel_Start", 1, {1, 2});
    // One tick of each timer, so both are running with their buttons down. Their calls are then
    // cleared from the log.
    clock.AdvanceMs(10);
    rack.log.clear();
    subsystem.ShutdownAllDJControllers();
    // Button 1 still counts as down, so this stop comes from the shutdown and not from a release.
    // The shuttle on deck 2 gets no call.
    EXPECT_EQ(rack.log, std::vector<std::string>{"CDJogWheel 1 JogWheelStop"});
    ASSERT_EQ(subsystem.Registry().DJControllerTimers.size(), 1u) << "the other controller's";
    rack.log.clear();
    // Removes the remaining timer without its key-up, so no stop for deck 2 appears in the log
    // even after another 100 ms.
    subsystem.StopAllTimers();
    EXPECT_TRUE(subsystem.Registry().DJControllerTimers.empty());
    clock.AdvanceMs(100);
    EXPECT_EQ(rack.log, std::vector<std::string>{});
    // A running timer shares ownership of its controller. A count of 1 leaves just the local
    // pointer, so the dropped timer has let go.
    EXPECT_EQ(other.use_count(), 1) << "no timer holds the controller any more";
}

} // namespace
