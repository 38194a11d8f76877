#pragma once
// The per-deck jog-wheel timers every controller shares: one turns queued jog ticks into
// track-search moves of the deck's wheel, the other into a temporary pitch bend. Start-up
// makes one of each per deck, off and with period 0, before any bundle loads; jog input arms
// them.
#include "core/time/Timer.h"

class DJControllerJogWheelTimer : public Timer {
public:
    explicit DJControllerJogWheelTimer(int deck);

    // The timer's deck, 1 to 4.
    int ChannelIndex;
};

class DJControllerJogWheelTrackSearchTimer : public DJControllerJogWheelTimer {
public:
    using DJControllerJogWheelTimer::DJControllerJogWheelTimer;
};

class DJControllerJogWheelPitchBendTimer : public DJControllerJogWheelTimer {
public:
    using DJControllerJogWheelTimer::DJControllerJogWheelTimer;
};
