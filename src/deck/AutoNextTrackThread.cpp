#include "deck/AutoNextTrackThread.h"

#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"

#include <QCoreApplication>

void AutoNextTrackThread::Run() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = shared_from_this()] { self->Event_Run(); },
        Qt::QueuedConnection);
}

void AutoNextTrackThread::Event_Run() {
    // The deck is looked up now: the rack may have closed since the track ended.
    if (const Rack* rack = ModPrefs::myRack())
        if (auto* deck = rack->Find<QuendalF>(RackControls::CDPlayer, whichPlayer))
            deck->AutoNextTrack();
}
