#pragma once
// A pane for tests of the window around the panes: it shows nothing, loads nothing, always
// passes and stores nothing.
#include "prefswindows/general/GeneralPrefsPaneInterface.h"

class PassingPane : public GeneralPrefsPaneInterface {
public:
    using GeneralPrefsPaneInterface::GeneralPrefsPaneInterface;
    void LoadPreferencesIntoPane() override {}
    void SavePreferencesFromPane() override {}
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) override { return true; }
};
