#pragma once
// The framework's timer: a period in milliseconds and a mode (off, single, multiple).
// A single timer fires once and switches itself off before its action runs; a multiple
// timer fires every period until switched off. Counting runs on the clock in use
// (Clock::Current), so tests step time instead of waiting. Main thread only.
#include <QObject>

#include <functional>
#include <memory>

class Clock;
class TimerDriver;

class Timer : public QObject {
public:
    enum : int { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    int Mode() const { return mode_; }
    // Setting the mode it already has changes nothing (a running count goes on); any
    // other running mode starts a new count of one period. A mode outside 0-2 raises
    // the out-of-bounds exception.
    void SetMode(int mode);
    // Milliseconds. A running timer starts a new count with a changed period; the same
    // period changes nothing. Periods below 1 ms count as 1 ms.
    int Period() const { return periodMs_; }
    void SetPeriod(int periodMs);
    // Starts a new count of one period when the timer runs; nothing when it is off.
    void Reset();
    // The action run each time the timer fires, unless a subclass overrides Event_Action.
    void SetAction(std::function<void()> action) { action_ = std::move(action); }

protected:
    // Runs when the timer fires; the base runs the action set with SetAction.
    virtual void Event_Action();

private:
    void Arm();
    void Fire();

    int mode_ = ModeOff;
    int periodMs_ = 1000;
    std::function<void()> action_;
    std::unique_ptr<TimerDriver> driver_;
    Clock* driverClock_ = nullptr; // the clock that made driver_
};
