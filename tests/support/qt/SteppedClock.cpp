/*
 * Timers here are entries in a list, with no real waiting behind them. A Driver adds or removes
 * its entry, and AdvanceUs repeatedly takes the earliest one, moves the time to it and runs its
 * action. A driver must go before its clock, since its destructor still calls Disarm.
 */
#include "support/qt/SteppedClock.h"

#include <algorithm>

class SteppedClock::Driver : public TimerDriver {
public:
    Driver(SteppedClock& clock, std::function<void()> fire) : clock_(clock), fire_(std::move(fire)) {}
    ~Driver() override { clock_.Disarm(this); }
    void Start(int periodMs, bool repeat) override { clock_.Arm(this, int64_t{periodMs} * 1000, repeat); }
    void Stop() override { clock_.Disarm(this); }
    const std::function<void()>& Fire() const { return fire_; }

private:
    SteppedClock& clock_;
    std::function<void()> fire_;
};

SteppedClock::SteppedClock() : previous_(&Clock::Current()) {
    // A fixed local date, so that tests reading the wall clock are repeatable.
    const QDateTime start(QDate(2026, 3, 14), QTime(12, 0, 0));
    // Stored as an offset, so that adding nowUs_ gives the chosen date and stepping moves both
    // clocks together.
    wallStartUs_ = start.toMSecsSinceEpoch() * 1000 - nowUs_;
    Clock::Install(this);
}

SteppedClock::~SteppedClock() {
    Clock::Install(previous_ == &SystemClock::Instance() ? nullptr : previous_);
}

QDateTime SteppedClock::WallClock() const {
    return QDateTime::fromMSecsSinceEpoch((wallStartUs_ + nowUs_) / 1000);
}

void SteppedClock::SetWallClock(const QDateTime& when) {
    wallStartUs_ = when.toMSecsSinceEpoch() * 1000 - nowUs_;
}

std::unique_ptr<TimerDriver> SteppedClock::NewTimerDriver(std::function<void()> fire) {
    return std::make_unique<Driver>(*this, std::move(fire));
}

void SteppedClock::Arm(Driver* driver, int64_t periodUs, bool repeat) {
    // Starting a running timer again replaces its entry, so it counts afresh and doesn't fire
    // twice.
    Disarm(driver);
    armed_.push_back({driver, nowUs_ + periodUs, periodUs, repeat, nextOrder_++});
}

void SteppedClock::Disarm(Driver* driver) {
    std::erase_if(armed_, [driver](const Armed& a) { return a.driver == driver; });
}

void SteppedClock::AdvanceUs(int64_t us) {
    const int64_t target = nowUs_ + us;
    for (;;) {
        auto due = std::min_element(armed_.begin(), armed_.end(), [](const Armed& a, const Armed& b) {
            return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.order < b.order;
        });
        if (due == armed_.end() || due->dueUs > target)
            break;
        // Set before the action runs, so the action reads its own moment and timers it starts
        // count from there.
        nowUs_ = due->dueUs;
        Driver* driver = due->driver;
        if (due->repeat) {
            // Moved on before firing, so a Stop within the action holds. A 30 ms timer stepped by
            // 100 ms fires at 30, 60 and 90 and is left due at 120.
            due->dueUs += due->periodUs;
            due->order = nextOrder_++;
        } else {
            armed_.erase(due);
        }
        // The action may stop, re-arm or destroy this very timer: copy what it runs.
        const std::function<void()> fire = driver->Fire();
        fire();
    }
    nowUs_ = target;
}
