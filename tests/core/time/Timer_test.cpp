/*
 * Checks the single and repeating modes of a timer against a clock stepped by hand, so that firing
 * times can be compared exactly, and then the clocks themselves. The timer tests share a fixture
 * whose timer logs, in milliseconds since the fixture was built, when its action ran. A test sets
 * a period and a mode, advances the clock and compares the log. The last test uses the system
 * clock and pumps Qt's event loop until its timer fires.
 */
#include "core/Exceptions.h"
#include "core/time/Timer.h"
#include "support/qt/SteppedClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Fixture : ::testing::Test {
    // Declared before the timer so that it is already the current clock when the timer is built,
    // and is destroyed after it.
    SteppedClock clock;
    std::vector<int64_t> firedAtMs;
    Timer timer;

    Fixture() {
        timer.SetAction([this] { firedAtMs.push_back(clock.Microseconds() / 1000 - startMs); });
    }
    // Initialised before the constructor body runs, although it stands below it. The action reads
    // it only when it fires.
    int64_t startMs = clock.Microseconds() / 1000;
};

using TimerTest = Fixture;

TEST_F(TimerTest, SingleFiresOnceAfterItsPeriodAndSwitchesItselfOff) {
    timer.SetPeriod(100);
    timer.SetMode(Timer::ModeSingle);
    clock.AdvanceMs(99);
    EXPECT_TRUE(firedAtMs.empty());
    // One step of 500 ms runs past the due time, yet the log must say 100 and not 599: the action
    // sees the clock at the moment it was due.
    clock.AdvanceMs(500);
    EXPECT_EQ(firedAtMs, std::vector<int64_t>{100});
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

TEST_F(TimerTest, MultipleFiresEveryPeriodUntilSwitchedOff) {
    timer.SetPeriod(30);
    timer.SetMode(Timer::ModeMultiple);
    clock.AdvanceMs(100);
    EXPECT_EQ(firedAtMs, (std::vector<int64_t>{30, 60, 90}));
    timer.SetMode(Timer::ModeOff);
    clock.AdvanceMs(100);
    EXPECT_EQ(firedAtMs.size(), 3u);
}

TEST_F(TimerTest, SettingTheSameModeOrPeriodLeavesTheCountRunning) {
    timer.SetPeriod(100);
    timer.SetMode(Timer::ModeMultiple);
    clock.AdvanceMs(60);
    timer.SetMode(Timer::ModeMultiple);
    timer.SetPeriod(100);
    // 60 + 40 = 100. Had either repeated call restarted the count, the first firing would come at
    // 160 and the log would be empty.
    clock.AdvanceMs(40);
    EXPECT_EQ(firedAtMs, std::vector<int64_t>{100});
}

TEST_F(TimerTest, ResetAndAChangedPeriodStartANewCount) {
    timer.SetPeriod(100);
    timer.SetMode(Timer::ModeSingle);
    clock.AdvanceMs(60);
    timer.Reset();
    clock.AdvanceMs(60);
    EXPECT_TRUE(firedAtMs.empty());
    // The reset at 60 moved the due time to 160, so nothing has fired at 120. The new period
    // counts from 120, hence 130.
    timer.SetPeriod(10);
    clock.AdvanceMs(10);
    EXPECT_EQ(firedAtMs, std::vector<int64_t>{130});
}

TEST_F(TimerTest, ResetOfAStoppedTimerDoesNotStartIt) {
    timer.SetPeriod(10);
    timer.Reset();
    clock.AdvanceMs(100);
    EXPECT_TRUE(firedAtMs.empty());
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
}

TEST_F(TimerTest, AModeOutsideTheThreeIsRefusedAndChangesNothing) {
    timer.SetMode(Timer::ModeMultiple);
    EXPECT_THROW(timer.SetMode(3), OutOfBoundsException);
    EXPECT_THROW(timer.SetMode(-1), OutOfBoundsException);
    EXPECT_EQ(timer.Mode(), Timer::ModeMultiple);
}

TEST_F(TimerTest, TimersDueTogetherFireInTheOrderTheyWereArmed) {
    std::vector<int> order;
    Timer a, b;
    a.SetAction([&] { order.push_back(1); });
    b.SetAction([&] { order.push_back(2); });
    b.SetPeriod(50);
    a.SetPeriod(50);
    // Armed in the reverse of the order in which they were created, so creation order cannot pass
    // for arming order.
    b.SetMode(Timer::ModeSingle);
    a.SetMode(Timer::ModeSingle);
    clock.AdvanceMs(50);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(TimerTest, AnActionMayStopOrDestroyItsOwnTimer) {
    auto doomed = std::make_unique<Timer>();
    doomed->SetPeriod(10);
    // This frees the timer that is running the action, so firing code must not touch the timer
    // after the action returns.
    doomed->SetAction([&] { doomed.reset(); });
    doomed->SetMode(Timer::ModeMultiple);
    timer.SetPeriod(5);
    timer.SetAction([&] { timer.SetMode(Timer::ModeOff); });
    timer.SetMode(Timer::ModeMultiple);
    clock.AdvanceMs(100);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

TEST(Clock, TicksAreSixtyASecondAndTheWallClockMovesWithTheCount) {
    SteppedClock clock;
    const int64_t ticks = clock.Ticks();
    const QDateTime wall = clock.WallClock();
    clock.AdvanceMs(1000);
    EXPECT_EQ(clock.Ticks() - ticks, 60);
    EXPECT_EQ(wall.msecsTo(clock.WallClock()), 1000);
    EXPECT_EQ(&Clock::Current(), &clock);
}

TEST(Clock, TheSystemClockIsBackOnceTheSteppedOneIsGone) {
    { SteppedClock clock; }
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());
}

// The real clock drives a timer through Qt's event loop.
TEST(Clock, ARealTimerFiresFromTheEventLoop) {
    Timer timer;
    bool fired = false;
    timer.SetAction([&] { fired = true; });
    timer.SetPeriod(1);
    timer.SetMode(Timer::ModeSingle);
    const int64_t start = Clock::Current().Microseconds();
    while (!fired && Clock::Current().Microseconds() - start < 5'000'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(fired);
}

} // namespace
