#pragma once
// The program's preferences windows: the output preferences window that start-up keeps
// for the whole run, the short-lived one the preferences loader opens, and the same two of
// the general preferences window.
#include "prefswindows/general/AppGeneralPrefsNeighbours.h"
#include "prefswindows/general/MacGeneralPreferencesWindow.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "roles/prefswindows/PreferenceWindows.h"

#include <QPointer>
#include <memory>

class AppPreferenceWindows : public PreferenceWindows {
public:
    AppPreferenceWindows() = default;
    ~AppPreferenceWindows() override;
    AppPreferenceWindows(const AppPreferenceWindows&) = delete;
    AppPreferenceWindows& operator=(const AppPreferenceWindows&) = delete;

    void CreateOutputPreferencesWindow() override;
    void CreateGeneralPreferencesWindowIfNone() override;
    void ShowOutputPreferencesWithoutCancel() override;
    void ShowGeneralPreferencesOnITunesPaneWithoutCancel() override;
    void ShowOutputPreferences() override;
    void ShowGeneralPreferences() override;

    // The kept output preferences window; null until start-up made it.
    OutputPreferencesWindow* myOutputPreferencesWindow() const { return myOutputPreferencesWindow_; }
    // The kept general preferences window; null until start-up made it.
    MacGeneralPreferencesWindow* myGeneralPreferencesWindow() const { return myGeneralPreferencesWindow_; }

private:
    // A window that reaches the audio environment and rack window in use.
    static std::unique_ptr<OutputPreferencesWindow> NewOutputPreferencesWindow();

    QPointer<OutputPreferencesWindow> myOutputPreferencesWindow_;
    AppGeneralPrefsNeighbours generalNeighbours_;
    QPointer<MacGeneralPreferencesWindow> myGeneralPreferencesWindow_;
};
