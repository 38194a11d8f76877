#pragma once
// What a test of the real start-up leaves behind, put away: the rack and the progress
// window closed, the standard subsystems back, the found devices dropped, and the
// preferences' loaded flag as the test found it.
#include "audio/ModOutputs.h"
#include "core/AppProgressWindow.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"

#include <QWidget>

inline void EndStartUpTest(bool prefsLoadedBefore) {
    if (QWidget* rack = Subsystems::Current().rackWindow->Rack())
        rack->close();
    AppProgressWindow::Instance()->close();
    Subsystems::Install(Subsystems::Standard());
    ModOutputs::GenericOutputDevices.reset();
    ModPrefs::PrefsLoaded = prefsLoadedBefore;
}
