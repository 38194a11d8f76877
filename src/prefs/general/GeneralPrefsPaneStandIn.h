#pragma once
// Stands in for a pane of the general preferences window until it exists (the controllers
// pane): it shows nothing, loads nothing, always passes and stores nothing.
#include "prefs/general/GeneralPrefsPaneInterface.h"

class GeneralPrefsPaneStandIn : public GeneralPrefsPaneInterface {
public:
    using GeneralPrefsPaneInterface::GeneralPrefsPaneInterface;
    void LoadPreferencesIntoPane() override {}
    void SavePreferencesFromPane() override {}
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) override { return true; }
};
