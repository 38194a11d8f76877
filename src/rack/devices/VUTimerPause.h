#pragma once
// Switches the rack's VU meter timer ("MultiVUTimer") off for the length of a device
// operation and puts its Mode back afterwards, unless a Start or Stop ran meanwhile (a
// focus change runs controller scripts, which may start or stop the meters): then that
// Start or Stop decided the timer's state and it stays.
class RackMainWindow;
class StartStopTimer;

class VUTimerPause {
public:
    explicit VUTimerPause(RackMainWindow& rack);
    void Restore();

private:
    StartStopTimer& timer_;
    int mode_;
    unsigned startsAndStops_;
};
