#include "controllers/DJControllerJogWheelTimer.h"

DJControllerJogWheelTimer::DJControllerJogWheelTimer(int deck) : ChannelIndex(deck) {
    SetMode(ModeOff);
    SetPeriod(0);
}
