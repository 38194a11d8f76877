// The jog timers: a pass works off every queued tick, merging those that follow the last
// movement within 250 ms; the pitch-bend timer bends the deck's tempo and a stop timer ends
// the bend 100 ms after the last movement. On the test rack's fakes and a stepped clock.
#include "ControllerFixture.h"

#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "subsystems/Subsystems.h"
#include "support/qt/FakeRack.h"
#include "support/qt/RecordingControllers.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

namespace {

using namespace controllertest;
using platform::script::Value;

// Controllers `a` and `c` get both scripts and `b` gets none, which shows that a notification
// passes over a controller without the script and goes on to the next.
const QStringList kBendScripts{QStringLiteral("PitchBendHasChanged"), QStringLiteral("PitchBendHasFinished")};

// Ticks go in through the controller, the stepped clock fires the timers, and the results are read
// back from two logs: the rack's calls and the scripts run on the recording controllers. The rack
// and `scripts` are declared before the registry, so they outlive it.
struct JogTimers : ::testing::Test {
    JogTimers() {
        ModDJControllers::MakeJogTimers(registry);
        controller = MakeController(registry, "JOGS", false);
        auto recorders = std::make_unique<RecordingControllers>();
        recorders->owned.push_back(
            std::make_unique<RecordingController>(kBendScripts, scripts, QStringLiteral("a")));
        recorders->owned.push_back(
            std::make_unique<RecordingController>(QStringList(), scripts, QStringLiteral("b")));
        recorders->owned.push_back(
            std::make_unique<RecordingController>(kBendScripts, scripts, QStringLiteral("c")));
        // The controllers part alone is replaced; the other subsystems stay standard.
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(recorders);
        Subsystems::Install(std::move(subsystems));
        // The fake decks keep their bend state as the real deck does.
        for (int deck = 1; deck <= 4; ++deck) {
            testsupport::FakeDeck& fake = rack.Deck(deck);
            // The jog timer's choice between starting, changing and ending a bend depends on the
            // deck's bend mode, so the fake has to change that mode when it is called.
            fake.onCall = [&fake](const std::string& call) {
                if (call == "StartPitchBendDown")
                    fake.pitchBendMode = -1;
                else if (call == "StartPitchBendUp")
                    fake.pitchBendMode = 1;
                else if (call == "EndPitchBendDown" || call == "EndPitchBendUp")
                    fake.pitchBendMode = 0;
            };
        }
    }
    // Runs before the members are destroyed, so the recorders, which write into `scripts`, are
    // replaced while that list still exists.
    ~JogTimers() override { Subsystems::Install(Subsystems::Standard()); }

    // Queues ticks (microseconds after the first, increment) for deck 1 and lets the timer fire.
    void Pass(int mode, const std::vector<std::pair<double, int32_t>>& ticks) {
        // Queues everything before the clock moves, so a single pass sees the whole list. The
        // times are just numbers handed over with the ticks and don't depend on the clock.
        for (const auto& [timeUs, increment] : ticks)
            controller->ProcessJogWheelCommand(1, Value(), increment, timeUs, mode);
        clock.AdvanceMs(1);
    }
    // The calls on the rack since the last look.
    std::vector<std::string> Calls() { return std::exchange(rack.log, {}); }
    QStringList Scripts() { return std::exchange(scripts, {}); }
    DJControllerJogWheelPitchBendTimer& BendTimer() {
        return *registry.DJControllerJogWheelPitchBendTimers[1];
    }

    SteppedClock clock;
    testsupport::FakeRack rack;
    QStringList scripts;
    DJControllerRegistry registry;
    std::shared_ptr<DJController> controller;
};

TEST_F(JogTimers, APassMergesTicksWithinAQuarterSecondOfTheLastMovement) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, int32_t>> ticks;
        std::vector<std::string> calls;
    };
    const std::string move = "CDJogWheel 1 AutoMoveInnerDial ";
    const std::string stop = "CDJogWheel 1 JogWheelStop";
    // In the burst, the first tick moves 2 at once, the ticks at 100 and 200 ms are held, and the
    // end of the pass moves their sum, 4. In the late case, the tick at 300 ms is more than 250 ms
    // after the movement at 0, so it moves 1 + 1 = 2. A held sum of 0 gives no movement, though a
    // lone tick of 0 does. A gap of exactly 250 ms is not merged.
    const Case cases[] = {
        {"a burst", {{0, 2}, {100'000, 2}, {200'000, 2}}, {move + "2", move + "4", stop}},
        {"a late tick carries the held ones",
         {{0, 1}, {100'000, 1}, {300'000, 1}},
         {move + "1", move + "2", stop}},
        {"one tick", {{0, 3}}, {move + "3", stop}},
        {"one tick of 0", {{0, 0}}, {move + "0", stop}},
        {"held ticks that cancel", {{0, 1}, {10, 5}, {20, -5}}, {move + "1", stop}},
        {"ticks a quarter second apart", {{0, 4}, {250'000, -4}}, {move + "4", move + "-4", stop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again at time 0 on the same timer, so the last movement of the case
        // before must not carry over.
        Pass(0, c.ticks);
        EXPECT_EQ(Calls(), c.calls);
        // The timer is single-shot: it is off after the pass until a new tick arms it.
        EXPECT_EQ(registry.DJControllerJogWheelTrackSearchTimers[1]->Mode(), Timer::ModeOff);
    }
}

TEST_F(JogTimers, TrackSearchLeavesALoadingDecksDialAloneButStopsItsWheel) {
    rack.Deck(1).lockedWhilstLoading = true;
    Pass(0, {{0, 5}});
    EXPECT_EQ(Calls(), std::vector<std::string>{"CDJogWheel 1 JogWheelStop"});
}

TEST_F(JogTimers, AJogBendStartsChangesAndEnds) {
    Pass(1, {{0, -3}});
    EXPECT_EQ(Calls(), std::vector<std::string>{"CDPlayer 1 StartPitchBendDown"}) << "no tempo change yet";
    // The tick that starts a bend sets its direction; its size of 3 is not added to the amount.
    EXPECT_EQ(BendTimer().PitchBendAmount, 0);
    EXPECT_TRUE(Scripts().isEmpty());

    clock.AdvanceMs(50);
    // A tick adds 0.0025 times its increment, so 2 gives 0.005, and the tempo is 0.32 times the
    // amount: 0.0016. The amount is now above zero, so the downward bend is ended and an upward
    // one started before the tempo is set.
    Pass(1, {{50'000, 2}});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CDPlayer 1 EndPitchBendDown", "CDPlayer 1 StartPitchBendUp",
                                                 "CDPlayer 1 SetTempo 0.001600"}));
    EXPECT_DOUBLE_EQ(BendTimer().PitchBendAmount, 0.005);
    EXPECT_EQ(Scripts(),
              (QStringList{QStringLiteral("a:PitchBendHasChanged(inPlayer,1,inBendAmount,0.0016)"),
                           QStringLiteral("c:PitchBendHasChanged(inPlayer,1,inBendAmount,0.0016)")}));

    // The movement restarted the stop timer's 100 ms.
    clock.AdvanceMs(99);
    // The first movement came by 1 ms on the clock and the second by 52 ms. At 151 ms the first
    // one's 100 ms are long over, so the silence proves the restart.
    EXPECT_TRUE(Calls().empty());
    clock.AdvanceMs(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CDPlayer 1 EndPitchBendUp"});
    EXPECT_EQ(Scripts(), (QStringList{QStringLiteral("a:PitchBendHasFinished(inPlayer,1)"),
                                      QStringLiteral("c:PitchBendHasFinished(inPlayer,1)")}));
}

TEST_F(JogTimers, AFullBendHoldsAtItsLimitAndComesBackFromThere) {
    Pass(1, {{0, 1}});
    // 500 x 0.0025 = 1.25 is cut to 1, which gives the tempo 0.32. The next tick takes 0.25 off
    // the cut value, not off 1.25, and so reaches 0.75 and a tempo of 0.24. The amount stays above
    // zero, so that change needs no end and start.
    Pass(1, {{1'000, 500}});
    Pass(1, {{2'000, -100}});
    // The first change after the start always passes through an end and a start.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"CDPlayer 1 StartPitchBendUp", "CDPlayer 1 EndPitchBendDown",
                                        "CDPlayer 1 StartPitchBendUp", "CDPlayer 1 SetTempo 0.320000",
                                        "CDPlayer 1 SetTempo 0.240000"}));
    EXPECT_DOUBLE_EQ(BendTimer().PitchBendAmount, 0.75);
}

TEST_F(JogTimers, ABendStartedByOtherMeansIsChangedButNotEnded) {
    rack.Deck(1).pitchBendMode = 1; // the deck's bend-up button is held
    // A bend is already running, so even this first tick changes the tempo: 40 x 0.0025 = 0.1, and
    // 0.1 x 0.32 = 0.032.
    Pass(1, {{0, 40}});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CDPlayer 1 EndPitchBendDown", "CDPlayer 1 StartPitchBendUp",
                                                 "CDPlayer 1 SetTempo 0.032000"}));
    EXPECT_EQ(Scripts().size(), 2);
    // Ten times the stop delay goes by, so a stop timer would have fired had one been started.
    clock.AdvanceMs(1000);
    EXPECT_TRUE(Calls().empty()) << "whoever started the bend ends it";
    EXPECT_TRUE(Scripts().isEmpty());
}

TEST_F(JogTimers, AStopTimerAfterTheBendEndedElsewhereStillTellsTheControllers) {
    Pass(1, {{0, 3}});
    rack.Deck(1).pitchBendMode = 0;
    // Throws away the start's call, so that the check below sees just what the stop timer does.
    Calls();
    clock.AdvanceMs(100);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Scripts(), (QStringList{QStringLiteral("a:PitchBendHasFinished(inPlayer,1)"),
                                      QStringLiteral("c:PitchBendHasFinished(inPlayer,1)")}));
}

TEST_F(JogTimers, ALoadingDeckOrNoRackIgnoresABendMovement) {
    rack.Deck(1).lockedWhilstLoading = true;
    Pass(1, {{0, 3}});
    rack.Deck(1).lockedWhilstLoading = false;
    // Queued while the rack is still there, since without a rack the tick would not be queued at
    // all. The rack goes before the timer fires, so the pass itself has to cope with its absence.
    controller->ProcessJogWheelCommand(1, Value(), 3, 0, 1);
    ModPrefs::SetMyRack(nullptr);
    // Long enough for the pass and for a stop timer 100 ms after it.
    clock.AdvanceMs(200);
    ModPrefs::SetMyRack(&rack);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Scripts().isEmpty());
    EXPECT_EQ(rack.Deck(1).pitchBendMode, 0);
}

// An error a control raises inside a timer must not reach the event loop: the pass goes on.
TEST_F(JogTimers, AFailingControlEndsNeitherThePassNorTheProgram) {
    controller->ProcessJogWheelCommand(1, Value(), 2, 0, 0);
    // The two ticks are 300 ms apart and so are not merged: the pass has a second movement to try
    // after the first one fails.
    controller->ProcessJogWheelCommand(1, Value(), 3, 300'000, 0);
    controller->ProcessJogWheelCommand(1, Value(), 4, 0, 1);
    rack.Remove(RackControls::CDJogWheel, 1);
    rack.Remove(RackControls::CDPlayer, 1);
    clock.AdvanceMs(1);
    EXPECT_TRUE(registry.DJControllerJogWheelTrackSearchTimers[1]->CommandStack.empty());
    EXPECT_TRUE(BendTimer().CommandStack.empty());
    EXPECT_TRUE(Calls().empty());

    // A bend whose deck goes before its stop timer fires still ends with the notification.
    controller->ProcessJogWheelCommand(2, Value(), 4, 0, 1);
    clock.AdvanceMs(1);
    rack.Remove(RackControls::CDPlayer, 2);
    clock.AdvanceMs(100);
    // The list was not read earlier in this test, so it also shows that deck 1, whose bend could
    // not start, gave no notification.
    EXPECT_EQ(Scripts(), (QStringList{QStringLiteral("a:PitchBendHasFinished(inPlayer,2)"),
                                      QStringLiteral("c:PitchBendHasFinished(inPlayer,2)")}));
}

} // namespace
