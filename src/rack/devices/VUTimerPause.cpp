/*
 * Remembers the timer's mode and start/stop count, then switches it off. Restore must be called
 * explicitly, since destruction leaves the timer off.
 */
#include "rack/devices/VUTimerPause.h"

#include "controls/StartStopTimer.h"
#include "rack/RackMainWindow.h"

VUTimerPause::VUTimerPause(RackMainWindow& rack)
    : timer_(rack.Get<StartStopTimer>(QStringLiteral("MultiVUTimer"))), mode_(timer_.Mode()),
      startsAndStops_(timer_.StartsAndStops()) {
    timer_.SetMode(Timer::ModeOff);
}

void VUTimerPause::Restore() {
    if (timer_.StartsAndStops() == startsAndStops_)
        timer_.SetMode(mode_);
}
