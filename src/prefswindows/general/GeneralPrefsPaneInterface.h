#pragma once
// What every pane of the general preferences window answers: load its preferences into its
// controls, test them before anything is stored, store them. The window tests every pane
// first and stores only when all passed, so a refused pane leaves every preference as it was.
#include <QWidget>

// What the panes' changes need beyond a stored value. A pane only ever sets a flag (never
// clears one) and leaves alone the flags it does not own; OK starts with all five false.
struct GeneralPrefsChangeFlags {
    bool PrefsChangeRequiresEmptyingCDPlayers = false; // the use of pitch lock changed
    bool PrefsChangeRequiresiTunesUpdate = false;      // another iTunes library file was chosen
    bool PrefsChangePitchLockQualityChanged = false;   // pitch lock stays in use at another quality
    bool PrefsChangeLibraryFontSizeChanged = false;    // the library's text size changed
    bool PrefsChangeEQRangeChanged = false;            // an EQ knob's range changed

    bool operator==(const GeneralPrefsChangeFlags&) const = default;
};

class GeneralPrefsPaneInterface : public QWidget {
public:
    static constexpr int kWidth = 620; // pixels
    static constexpr int kHeight = 470;

    using QWidget::QWidget;

    // Fills the controls from the preferences and remembers what a change is measured against.
    virtual void LoadPreferencesIntoPane() = 0;
    // Copies the controls into the preferences.
    virtual void SavePreferencesFromPane() = 0;
    // False refuses the whole commit, after the pane has told the user why.
    virtual bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) = 0;
    // After a refused test: the control the user is to put right, which the window focuses
    // once it shows the pane; null for none.
    virtual QWidget* RefusedControl() const { return nullptr; }
};
