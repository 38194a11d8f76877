#pragma once
// Pane 7 of the general preferences window: whether decks open their tracks with pitch lock,
// and at which quality (stored 1 minimum to 5 maximum). Both act when a track is loaded: a
// changed use needs every deck emptied, a changed quality while pitch lock stays in use only
// the window's notice that loaded tracks keep theirs. Saving a changed use also resets every
// deck's pitch-lock switch and backdrop.
#include "prefswindows/general/GeneralPrefsPane.h"

class GeneralPrefsPitchLockPane : public GeneralPrefsPane {
public:
    explicit GeneralPrefsPitchLockPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    void PitchLockUsePitchLockCheckBox_Action();
    void PitchLockPitchLockQualityPopupMenu_Open();
    void LoadPreferencesIntoPane() override;
    void SavePreferencesFromPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;

    // The two values at the last load, the quality exactly as stored.
    bool WasUsingPitchLock = false;
    int WasUsingPitchLockQuality = 0;
};
