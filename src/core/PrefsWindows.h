#pragma once
// The preferences windows that loading the preferences opens when a setting must be
// chosen again before start-up can go on.
class PrefsWindows {
public:
    virtual ~PrefsWindows() = default;

    // A new output preferences window, without its Cancel button, shown modally; OK
    // writes the choices into the output settings.
    virtual void ShowOutputPreferencesWithoutCancel() = 0;
    // A new general preferences window on its iTunes pane (which selects pane 1),
    // without its Cancel button, shown modally; OK stores the chosen library file.
    virtual void ShowGeneralPreferencesOnITunesPaneWithoutCancel() = 0;
};
