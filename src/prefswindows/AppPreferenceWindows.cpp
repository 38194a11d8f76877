/*
 * Creates, shows and destroys the output and general preferences windows. One of each is kept for
 * the menu commands, which load it again and show it modally, or do nothing while it does not
 * exist. The two start-up methods without Cancel build a window of their own that goes when the
 * modal run returns, so the kept windows are not touched.
 */
#include "prefswindows/AppPreferenceWindows.h"

#include "core/ModalHost.h"
#include "subsystems/Subsystems.h"

#include <QCoreApplication>

AppPreferenceWindows::~AppPreferenceWindows() {
    // A widget must go while the application object lives; once it has gone (the program's
    // own exit) the process ends anyway.
    if (QCoreApplication::instance() == nullptr)
        return;
    // The QPointer is null if Qt has already destroyed the window, and deleting null does nothing.
    delete myOutputPreferencesWindow_;
    delete myGeneralPreferencesWindow_;
}

std::unique_ptr<OutputPreferencesWindow> AppPreferenceWindows::NewOutputPreferencesWindow() {
    Subsystems& subsystems = Subsystems::Current();
    // Both subsystems are dereferenced here, so the audio environment and the rack window must
    // exist first.
    return std::make_unique<OutputPreferencesWindow>(*subsystems.audioEnvironment,
                                                     subsystems.rackWindow->FollowUps());
}

void AppPreferenceWindows::CreateOutputPreferencesWindow() {
    if (QCoreApplication::instance() != nullptr)
        delete myOutputPreferencesWindow_;
    myOutputPreferencesWindow_ = NewOutputPreferencesWindow().release();
}

void AppPreferenceWindows::CreateGeneralPreferencesWindowIfNone() {
    // Start-up traces the step around this.
    if (myGeneralPreferencesWindow_ == nullptr)
        myGeneralPreferencesWindow_ = new MacGeneralPreferencesWindow(generalNeighbours_);
}

void AppPreferenceWindows::ShowOutputPreferencesWithoutCancel() {
    const std::unique_ptr<OutputPreferencesWindow> window = NewOutputPreferencesWindow();
    window->SetCancelButtonVisible(false);
    ModalHost::ShowStartUpWindow(*window);
}

void AppPreferenceWindows::ShowGeneralPreferencesOnITunesPaneWithoutCancel() {
    // The preferences loader has told the user why; the window opens on the iTunes pane.
    MacGeneralPreferencesWindow window(generalNeighbours_);
    window.SetCancelButtonVisible(false);
    window.SelectPane(1);
    ModalHost::ShowStartUpWindow(window);
}

void AppPreferenceWindows::ShowOutputPreferences() {
    OutputPreferencesWindow* window = myOutputPreferencesWindow_;
    if (window == nullptr)
        return;
    // Loaded at every showing, since the window outlives each one and its controls may still hold
    // earlier edits.
    window->LoadOutputPrefsIntoWindow();
    window->SetCancelButtonVisible(true);
    ModalHost::ShowModalWindow(*window);
}

void AppPreferenceWindows::ShowGeneralPreferences() {
    MacGeneralPreferencesWindow* window = myGeneralPreferencesWindow_;
    if (window == nullptr)
        return;
    window->GetGeneralPreferences();
    ModalHost::ShowModalWindow(*window);
}
