#pragma once
// Stands in for the general preferences window until it exists: start-up makes none, and
// the instance the preferences loader opens is an empty modal window with an OK button,
// which changes no setting.
class GeneralPreferencesWindowStandIn {
public:
    void CreateGeneralPreferencesWindowIfNone() {}
    void ShowGeneralPreferencesOnITunesPaneWithoutCancel();
};
