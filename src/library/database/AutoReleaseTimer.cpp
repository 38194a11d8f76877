#include "library/database/AutoReleaseTimer.h"

#include "library/database/ModV4CC.h"

AutoReleaseTimer::AutoReleaseTimer() {
    ModV4CC::V4CC_RefreshPool();
    timer_.setInterval(kPeriodMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Event_Action(); });
    timer_.start();
}

void AutoReleaseTimer::Event_Action() {
    ModV4CC::V4CC_RefreshPool();
}
