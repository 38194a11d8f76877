/*
 * Switches the timer's mode and counts each call, even a repeated one.
 */
#include "controls/StartStopTimer.h"

void StartStopTimer::Stop() {
    ++startsAndStops_;
    SetMode(ModeOff);
    StopAction();
}

void StartStopTimer::Start() {
    ++startsAndStops_;
    SetMode(ModeMultiple);
}
