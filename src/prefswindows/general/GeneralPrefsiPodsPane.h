#pragma once
// Pane 2 of the general preferences window: the iPods' update and write-back settings, as the
// iTunes pane has them for iTunes, and whether iPods are detected when they are connected and
// their changes then imported at once. The import box is usable only while detection is on;
// it keeps its tick either way, and both are stored as shown.
#include "prefswindows/general/GeneralPrefsSourcePane.h"

class GeneralPrefsiPodsPane : public GeneralPrefsSourcePane {
public:
    explicit GeneralPrefsiPodsPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    void SongLibraryiPodsDetectWhenConnectedCheckBox_Action();
    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;
};
