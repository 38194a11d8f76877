/*
 * Mode and period changes lead to Arm, which starts a count on a driver from the clock in use; the
 * driver calls back into Fire, which runs the action.
 */
#include "core/time/Timer.h"

#include "core/Exceptions.h"
#include "core/time/Clock.h"

#include <algorithm>

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer() = default;

void Timer::SetMode(int mode) {
    if (mode < ModeOff || mode > ModeMultiple)
        throw OutOfBoundsException(QStringLiteral("Timer mode %1 is not 0, 1 or 2").arg(mode));
    if (mode == mode_)
        return;
    mode_ = mode;
    if (mode_ == ModeOff) {
        if (driver_)
            driver_->Stop();
    } else {
        Arm();
    }
}

void Timer::SetPeriod(int periodMs) {
    periodMs = std::max(periodMs, 1);
    if (periodMs == periodMs_)
        return;
    periodMs_ = periodMs;
    if (mode_ != ModeOff)
        Arm();
}

void Timer::Reset() {
    if (mode_ != ModeOff)
        Arm();
}

void Timer::Event_Action() {
    if (action_)
        action_();
}

void Timer::Arm() {
    // A test may install its own clock after this timer last ran: count on the clock
    // in use now.
    Clock& clock = Clock::Current();
    // The driver is kept between counts and replaced only when the clock differs from the one that
    // made it.
    if (!driver_ || driverClock_ != &clock) {
        driver_ = clock.NewTimerDriver([this] { Fire(); });
        driverClock_ = &clock;
    }
    driver_->Start(periodMs_, mode_ == ModeMultiple);
}

void Timer::Fire() {
    if (mode_ == ModeOff)
        return;
    // Switched off first, so that the action can set ModeSingle again: SetMode ignores a mode the
    // timer already has.
    if (mode_ == ModeSingle)
        mode_ = ModeOff;
    Event_Action();
}
