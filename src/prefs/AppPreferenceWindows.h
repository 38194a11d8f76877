#pragma once
// The program's preferences windows: the output preferences window that start-up keeps
// for the whole run, the short-lived one the preferences loader opens, and (still a
// stand-in) the general preferences window.
#include "prefs/GeneralPreferencesWindowStandIn.h"
#include "prefs/PreferenceWindows.h"
#include "prefs/output/OutputPreferencesWindow.h"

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

    // The kept output preferences window; null until start-up made it.
    OutputPreferencesWindow* myOutputPreferencesWindow() const { return myOutputPreferencesWindow_; }

private:
    // A window that reaches the audio environment and rack window in use.
    static std::unique_ptr<OutputPreferencesWindow> NewOutputPreferencesWindow();
    void ReleaseOutputPreferencesWindow();

    QPointer<OutputPreferencesWindow> myOutputPreferencesWindow_;
    GeneralPreferencesWindowStandIn general_;
};
