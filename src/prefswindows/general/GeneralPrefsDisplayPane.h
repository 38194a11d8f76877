#pragma once
// Pane 0 of the general preferences window: the text sizes of the decks' contextual menus and
// of the library views, and the play mode, time display mode and pitch-lock switch new decks
// start with. Only a change of the library's text size needs more than a stored value: the
// window then rebuilds the library views.
#include "prefswindows/general/GeneralPrefsPane.h"

class GeneralPrefsDisplayPane : public GeneralPrefsPane {
public:
    explicit GeneralPrefsDisplayPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;

    // The library's text size (pixels) at the last load: what a change is measured against.
    int PreviousLibraryFontSize = 0;
};
