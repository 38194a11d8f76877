#pragma once
// The main thread's shared autorelease pool, replaced every 5000 ms: the strings the
// program hands to the engine live in it until then.
#include "core/time/Timer.h"

class AutoReleaseTimer : public Timer {
public:
    static constexpr int kPeriodMilliseconds = 5000;

    // Replaces the shared pool (ModV4CC::V4CC_Pool) and starts the timer, repeating.
    AutoReleaseTimer();

protected:
    // Each tick: the old pool is released (and drains) before the new one is made.
    void Event_Action() override;
};
