/*
 * Creates and shows the output preferences windows and passes general preferences requests on to a
 * member object. The kept window must be created before ShowOutputPreferences can show it; the
 * variant without a cancel button builds its own and destroys it on return.
 */
#include "prefs/AppPreferenceWindows.h"

#include "core/ModalHost.h"
#include "core/Subsystems.h"

#include <QCoreApplication>

AppPreferenceWindows::~AppPreferenceWindows() {
    ReleaseOutputPreferencesWindow();
}

void AppPreferenceWindows::ReleaseOutputPreferencesWindow() {
    // A widget must go while the application object lives; once it has gone (the program's
    // own exit) the process ends anyway.
    if (QCoreApplication::instance() != nullptr)
        delete myOutputPreferencesWindow_;
}

std::unique_ptr<OutputPreferencesWindow> AppPreferenceWindows::NewOutputPreferencesWindow() {
    // The current subsystems must already hold an audio environment and a rack window, as both are
    // dereferenced here.
    Subsystems& subsystems = Subsystems::Current();
    return std::make_unique<OutputPreferencesWindow>(*subsystems.audioEnvironment,
                                                     subsystems.rackWindow->FollowUps());
}

void AppPreferenceWindows::CreateOutputPreferencesWindow() {
    ReleaseOutputPreferencesWindow();
    // The QPointer does not own the window, so this class must delete it; it turns null once the
    // window is gone.
    myOutputPreferencesWindow_ = NewOutputPreferencesWindow().release();
}

void AppPreferenceWindows::CreateGeneralPreferencesWindowIfNone() {
    general_.CreateGeneralPreferencesWindowIfNone();
}

void AppPreferenceWindows::ShowOutputPreferencesWithoutCancel() {
    const std::unique_ptr<OutputPreferencesWindow> window = NewOutputPreferencesWindow();
    window->SetCancelButtonVisible(false);
    ModalHost::ShowModalWindow(*window);
}

void AppPreferenceWindows::ShowGeneralPreferencesOnITunesPaneWithoutCancel() {
    general_.ShowGeneralPreferencesOnITunesPaneWithoutCancel();
}

void AppPreferenceWindows::ShowOutputPreferences() {
    OutputPreferencesWindow* window = myOutputPreferencesWindow_;
    if (window == nullptr)
        return;
    // The window is reused, so its controls are loaded again before each showing.
    window->LoadOutputPrefsIntoWindow();
    window->SetCancelButtonVisible(true);
    ModalHost::ShowModalWindow(*window);
}
