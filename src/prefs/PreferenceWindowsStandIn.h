#pragma once
// Stands in for the general and output preferences windows until they exist: an empty
// modal window of each name with an OK button, which changes no setting.
#include "prefs/PreferenceWindows.h"

class PreferenceWindowsStandIn : public PreferenceWindows {
public:
    void CreateOutputPreferencesWindow() override {}
    void CreateGeneralPreferencesWindowIfNone() override {}
    void ShowOutputPreferencesWithoutCancel() override;
    void ShowGeneralPreferencesOnITunesPaneWithoutCancel() override;
};
