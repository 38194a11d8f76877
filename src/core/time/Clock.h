#pragma once
// The program's one clock: every tick count, microsecond count, wall-clock reading and
// timer goes through the clock in use, so that a test can install a clock it steps by
// hand instead of waiting for real time to pass.
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <memory>

// Fires one timer's action when its count runs out; made by the clock in use when the
// timer is armed.
class TimerDriver {
public:
    virtual ~TimerDriver() = default;
    // Starts counting periodMs milliseconds from now; a repeating count starts again
    // each time it fires. Starting again replaces the current count.
    virtual void Start(int periodMs, bool repeat) = 0;
    virtual void Stop() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Microseconds on a monotonic count from an arbitrary start; never goes back.
    virtual int64_t Microseconds() const = 0;
    // The local date and time.
    virtual QDateTime WallClock() const = 0;
    // A driver that calls `fire` on the main thread each time its count runs out.
    virtual std::unique_ptr<TimerDriver> NewTimerDriver(std::function<void()> fire) = 0;

    // Ticks, 60 a second, on the same count as Microseconds.
    int64_t Ticks() const { return Microseconds() * 60 / 1'000'000; }

    // The clock in use: the system's unless a test installed another. Safe to read from
    // any thread; installing happens on the main thread while no timer is armed.
    static Clock& Current();
    // Installs a clock (not owned), or the system's again with nullptr.
    static void Install(Clock* clock);
};

// The real clock: CLOCK_MONOTONIC and the system's wall clock; timers are QTimers.
class SystemClock : public Clock {
public:
    int64_t Microseconds() const override;
    QDateTime WallClock() const override;
    std::unique_ptr<TimerDriver> NewTimerDriver(std::function<void()> fire) override;

    static SystemClock& Instance();
};
