/*
 * Refreshes the shared autorelease pool once at construction and again on every timer tick.
 */
#include "library/database/AutoReleaseTimer.h"

#include "library/database/ModV4CC.h"

AutoReleaseTimer::AutoReleaseTimer() {
    ModV4CC::V4CC_RefreshPool();
    SetMode(ModeMultiple);
    SetPeriod(kPeriodMilliseconds);
}

void AutoReleaseTimer::Event_Action() {
    ModV4CC::V4CC_RefreshPool();
}
