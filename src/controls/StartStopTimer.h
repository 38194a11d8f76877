#pragma once
// The base of the display timers that run only while something plays (the decks'
// "CDSoundTimer", the mixer's "MultiVUTimer"): one way to start them, one way to stop
// them with a clean-up step, and a hook through which callers suggest a stop. The rack
// creates them switched off with their periods; Start leaves the period alone.
#include "core/time/Timer.h"
#include "roles/rack/Rack.h"

class StartStopTimer : public Timer, public RackTimer {
public:
    using Timer::Timer;

    // Callers suggest a stop when the reason to run may have ended; a subclass checks
    // its condition and calls Stop. Nothing here.
    void SuggestStop() override {}
    // Switches the timer off, then lets the subclass clear its display (every time, also
    // when it was already off).
    virtual void Stop();
    // Runs after Stop has switched the timer off. Nothing here.
    virtual void StopAction() {}
    // Fires every period from now on; a running timer keeps its count.
    void Start() override;

    // How many Starts and Stops ran so far: a pause that sees it unchanged may put the
    // timer's Mode back, else a Start or Stop during the pause decided it.
    unsigned StartsAndStops() const { return startsAndStops_; }

private:
    unsigned startsAndStops_ = 0;
};
