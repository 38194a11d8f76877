/*
 * Drives a counting StartStopTimer with a stepped clock, so its actions fall at exact times. The
 * tests tell Stop, which runs StopAction on every call, from SuggestStop, which leaves the base
 * timer as it is.
 */
#include "controls/StartStopTimer.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

namespace {

class CountingTimer : public StartStopTimer {
public:
    int stopActions = 0;
    int actions = 0;
    void StopAction() override { ++stopActions; }

protected:
    void Event_Action() override { ++actions; }
};

TEST(StartStopTimer, StopRunsStopActionEvenWhenAlreadyStopped) {
    SteppedClock clock;
    CountingTimer timer;
    timer.SetPeriod(30);
    timer.Stop();
    EXPECT_EQ(timer.stopActions, 1);
    timer.Start();
    timer.Stop();
    timer.Stop();
    EXPECT_EQ(timer.stopActions, 3);
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
    clock.AdvanceMs(100);
    EXPECT_EQ(timer.actions, 0);
}

// Started at 0 and again at 20 ms, the timer still acts at 30; a restarted count would wait until
// 50. The next 60 ms hold two more periods, making three actions.
TEST(StartStopTimer, StartOnARunningTimerKeepsItsCountAndPeriod) {
    SteppedClock clock;
    CountingTimer timer;
    timer.SetPeriod(30);
    timer.Start();
    clock.AdvanceMs(20);
    timer.Start();
    clock.AdvanceMs(10);
    EXPECT_EQ(timer.actions, 1);
    EXPECT_EQ(timer.Mode(), Timer::ModeMultiple);
    EXPECT_EQ(timer.Period(), 30);
    clock.AdvanceMs(60);
    EXPECT_EQ(timer.actions, 3);
}

TEST(StartStopTimer, SuggestStopOnTheBaseClassChangesNothing) {
    SteppedClock clock;
    CountingTimer timer;
    timer.SetPeriod(30);
    timer.SuggestStop();
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
    timer.Start();
    timer.SuggestStop();
    EXPECT_EQ(timer.Mode(), Timer::ModeMultiple);
    EXPECT_EQ(timer.stopActions, 0);
    clock.AdvanceMs(30);
    EXPECT_EQ(timer.actions, 1);
}

} // namespace
