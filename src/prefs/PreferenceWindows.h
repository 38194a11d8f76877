#pragma once
// The general and output preferences windows, as start-up creates them.
#include "core/PrefsWindows.h"

class PreferenceWindows : public PrefsWindows {
public:
    // A new hidden output preferences window, replacing any earlier one.
    virtual void CreateOutputPreferencesWindow() = 0;
    // A hidden general preferences window, only when none exists yet.
    virtual void CreateGeneralPreferencesWindowIfNone() = 0;
};
