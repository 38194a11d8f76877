#pragma once
// Pane 8 of the general preferences window: the range of the mixer's three EQ bands, for each
// the cut at a knob's lowest position and the boost at its highest (whole dB). Any change makes
// the window redraw the knobs' scales and apply the new ranges.
#include "prefswindows/general/GeneralPrefsPane.h"

class GeneralPrefsEQPane : public GeneralPrefsPane {
public:
    explicit GeneralPrefsEQPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;

    // Selects the first row whose dB number is `decibels`; without one, `fallbackRow` (row 0
    // when the popup has no such row).
    static void LoadDecibelValueInPopupMenu(int decibels, QComboBox& popup, int fallbackRow);

    // The six values at the last load (dB).
    int PrevEQHiRangeAttenuation = 0;
    int PrevEQHiRangeGain = 0;
    int PrevEQMidRangeAttenuation = 0;
    int PrevEQMidRangeGain = 0;
    int PrevEQLowRangeAttenuation = 0;
    int PrevEQLowRangeGain = 0;

private:
    struct Range {
        const char* popup;
        int* setting; // the preference
        int GeneralPrefsEQPane::*previous;
        int fallbackRow;
    };
    static const Range kRanges[6];
};
