#pragma once
// A clock that moves only when a test steps it. While it exists it is the clock in use;
// stepping it fires every timer that falls due on the way, in time order, each at its
// own moment, so a test sees exactly the firings real time would give.
#include "core/time/Clock.h"

#include <cstdint>
#include <vector>

class SteppedClock : public Clock {
public:
    SteppedClock();
    ~SteppedClock() override;

    int64_t Microseconds() const override { return nowUs_; }
    QDateTime WallClock() const override;
    std::unique_ptr<TimerDriver> NewTimerDriver(std::function<void()> fire) override;

    // Moves the clock on, firing the timers that fall due (at or before the new time).
    void AdvanceMs(int64_t ms) { AdvanceUs(ms * 1000); }
    void AdvanceUs(int64_t us);
    // Sets the wall clock (the monotonic count is not affected).
    void SetWallClock(const QDateTime& when);
    // Timers counting now.
    int ArmedTimers() const { return static_cast<int>(armed_.size()); }

private:
    class Driver;
    struct Armed {
        Driver* driver;
        int64_t dueUs;
        int64_t periodUs;
        bool repeat;
        uint64_t order; // earlier arming fires first at one moment
    };
    void Arm(Driver* driver, int64_t periodUs, bool repeat);
    void Disarm(Driver* driver);

    Clock* previous_;
    int64_t nowUs_ = 1'000'000'000; // not 0, so that "no time yet" bugs show
    int64_t wallStartUs_;           // wall clock at nowUs_ = 0, ms since the epoch * 1000
    uint64_t nextOrder_ = 0;
    std::vector<Armed> armed_;
};
