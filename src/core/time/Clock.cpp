/*
 * Chooses between an installed clock and the system's, and implements the system's with the steady
 * clock, Qt's current date and time, and one QTimer for each driver.
 */
#include "core/time/Clock.h"

#include <QTimer>

#include <atomic>
#include <chrono>

namespace {

// Null stands for the system clock. The release store pairs with the acquire load, so a thread
// that sees a new clock also sees what was written to it before it was installed.
std::atomic<Clock*> installed{nullptr};

class QtTimerDriver : public TimerDriver {
public:
    explicit QtTimerDriver(std::function<void()> fire) {
        // Precise: the deck display (30 ms) and the controllers' repeat timers (10 ms)
        // would drift by up to 5 % on Qt's coarse timers.
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection ends with timer_, so destroying the driver also ends its calls to the
        // action.
        QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
    }
    void Start(int periodMs, bool repeat) override {
        timer_.setSingleShot(!repeat);
        timer_.start(periodMs);
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

Clock& Clock::Current() {
    Clock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::Instance();
}

void Clock::Install(Clock* clock) {
    installed.store(clock, std::memory_order_release);
}

int64_t SystemClock::Microseconds() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QDateTime SystemClock::WallClock() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<TimerDriver> SystemClock::NewTimerDriver(std::function<void()> fire) {
    return std::make_unique<QtTimerDriver>(std::move(fire));
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}
