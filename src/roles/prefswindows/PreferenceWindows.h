#pragma once
// The general and output preferences windows, as start-up creates them, the application menu
// shows them, and loading the preferences opens them when a setting must be chosen again
// before start-up can go on.
class PreferenceWindows {
public:
    virtual ~PreferenceWindows() = default;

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

    // A new output preferences window, without its Cancel button, shown modally; OK
    // writes the choices into the output settings.
    virtual void ShowOutputPreferencesWithoutCancel() = 0;
    // A new general preferences window on its iTunes pane (which selects pane 1),
    // without its Cancel button, shown modally; OK stores the chosen library file.
    virtual void ShowGeneralPreferencesOnITunesPaneWithoutCancel() = 0;
};
