#pragma once
// The general and output preferences windows, as start-up creates them and the
// application menu shows them.
#include "core/PrefsWindows.h"

class PreferenceWindows : public PrefsWindows {
public:
    // A new hidden output preferences window, replacing any earlier one.
    virtual void CreateOutputPreferencesWindow() = 0;
    // A hidden general preferences window, only when none exists yet.
    virtual void CreateGeneralPreferencesWindowIfNone() = 0;
    // The application menu's command: the window start-up made, loaded from the output
    // settings, with its Cancel button, shown modally. Nothing before start-up made it.
    virtual void ShowOutputPreferences() = 0;
    // The application menu's command: the general preferences window start-up made, loaded
    // from the preferences, shown modally. Nothing before start-up made it.
    virtual void ShowGeneralPreferences() = 0;
};
