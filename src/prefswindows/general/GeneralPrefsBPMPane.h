#pragma once
// Pane 5 of the general preferences window: the tempo analysis run when a track is loaded into
// a deck (whether it runs, whether it stops at its first estimate, how much of the track it
// reads, 50-100 %), and the range a found tempo is brought into by one doubling or halving.
//
// A bound field left empty keeps the bound stored (an empty maximum stored as 0 would halve
// every tempo found). While the range is in use OK is refused unless the minimum is below the
// maximum, which would otherwise double tempos inside the intended range.
#include "prefswindows/general/GeneralPrefsPane.h"

class GeneralPrefsBPMPane : public GeneralPrefsPane {
public:
    explicit GeneralPrefsBPMPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    void BPMKeepWithinThisRangeCheckBox_Action();
    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;
    QWidget* RefusedControl() const override;

private:
    // The bounds as OK would store them, beats per minute.
    int RealisticMinimum() const;
    int RealisticMaximum() const;
};
