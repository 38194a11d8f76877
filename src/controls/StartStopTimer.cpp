#include "controls/StartStopTimer.h"

void StartStopTimer::Stop() {
    SetMode(ModeOff);
    StopAction();
}

void StartStopTimer::Start() {
    SetMode(ModeMultiple);
}
