/*
 * Base for tests that open the general preferences window over default settings. SetUp loads the
 * preference groups, Open builds the window with the recording neighbours, and Popup and CheckBox
 * then reach controls by pane number and name. Open has to come first, because the other helpers
 * dereference the window. TearDown destroys the window before loading the groups again.
 */
#pragma once
// The general preferences as a fresh preferences file gives them, restored after each test,
// with the preferences loaded, a rack, no deck holding a track and every dialog answered.
#include "core/App.h"
#include "core/ModPrefs.h"
#include "core/ModalRecorder.h"
#include "prefs/general/GeneralPrefsPane.h"
#include "prefs/general/MacGeneralPreferencesWindow.h"
#include "prefs/general/RecordingGeneralPrefsNeighbours.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include <memory>

class GeneralPrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModPrefs::PrefsLoaded = true;
        // Nothing stored: every group loads its defaults.
        ModPrefs::LoadPrefsGeneral();
        ModPrefs::LoadPrefsPitchLock();
        ModPrefs::LoadPrefsEQ();
    }
    void TearDown() override {
        // Gone before the groups are reloaded, so no open window stands over settings that change
        // beneath it.
        window.reset();
        ModPrefs::PrefsLoaded = false;
        ModPrefs::LoadPrefsGeneral();
        ModPrefs::LoadPrefsPitchLock();
        ModPrefs::LoadPrefsEQ();
    }

    MacGeneralPreferencesWindow&
    Open(const MacGeneralPreferencesWindow::PaneMaker& panes = MacGeneralPreferencesWindow::StandardPane) {
        window = std::make_unique<MacGeneralPreferencesWindow>(neighbours, panes);
        neighbours.watched = window.get();
        window->show();
        return *window;
    }
    QComboBox& Popup(int pane, const char* name) {
        // The cast is to a reference, so a pane of another type throws std::bad_cast instead of
        // giving a null pointer.
        auto& controls = dynamic_cast<GeneralPrefsPane&>(window->Pane(pane)).Controls();
        return controls.Get<QComboBox>(QString::fromLatin1(name));
    }
    QCheckBox& CheckBox(int pane, const char* name) {
        auto& controls = dynamic_cast<GeneralPrefsPane&>(window->Pane(pane)).Controls();
        return controls.Get<QCheckBox>(QString::fromLatin1(name));
    }
    void PressOK() { window->OKButton_Action(); }

    static constexpr int kDisplay = 0;
    static constexpr int kPitchLock = 7;
    static constexpr int kEQ = 8;

    App app;
    ModalRecorder recorder;
    RecordingGeneralPrefsNeighbours neighbours;
    // Declared last, so it is destroyed before the neighbours it was given.
    std::unique_ptr<MacGeneralPreferencesWindow> window;
};
