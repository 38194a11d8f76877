#pragma once
// The general preferences as a fresh preferences file gives them, restored after each test
// (the store is emptied first: a test of the real start-up before may have filled it),
// with the preferences loaded, an iTunes library file found at start-up, a rack, no deck
// holding a track and every dialog answered.
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "library/ModLibraryColumns.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/general/GeneralPrefsPane.h"
#include "prefswindows/general/MacGeneralPreferencesWindow.h"
#include "prefswindows/general/RecordingGeneralPrefsNeighbours.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include <memory>

class GeneralPrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModPrefs::PrefsLoaded = true;
        ModLibraryColumns::SetUpLibraryColumns();
        LoadFreshPrefs();
        ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(LibraryFile());
    }
    void TearDown() override {
        window.reset();
        ModPrefs::PrefsLoaded = false;
        LoadFreshPrefs();
    }
    // Nothing stored: every group loads its defaults. Without an iTunes library object the
    // iTunes group finds no library file; the message saying so is not the test's.
    void LoadFreshPrefs() {
        std::filesystem::remove(prefsFolder.path() / EasyPrefs::FileName().toStdString());
        ASSERT_TRUE(
            EasyPrefs::InitPrefFile(FolderItem(QString::fromStdString(prefsFolder.path().string())), {}));
        ModPrefs::LoadPrefsGeneral();
        ModPrefs::LoadPrefsPitchLock();
        ModPrefs::LoadPrefsEQ();
        ModPrefs::LoadPrefsiPods();
        ModPrefs::SetNeighbours({});
        const ModalRecorder missingLibrary;
        ModPrefs::LoadPrefsiTunes();
    }

    MacGeneralPreferencesWindow&
    Open(const MacGeneralPreferencesWindow::PaneMaker& panes = MacGeneralPreferencesWindow::StandardPane) {
        window = std::make_unique<MacGeneralPreferencesWindow>(neighbours, panes);
        neighbours.watched = window.get();
        window->show();
        return *window;
    }
    // Pane `pane`'s control of that name and index, as a T.
    template <class T>
    T& Control(int pane, const char* name, int index = ControlRegistry::kNoIndex) {
        auto& controls = dynamic_cast<GeneralPrefsPane&>(window->Pane(pane)).Controls();
        return controls.Get<T>(QString::fromLatin1(name), index);
    }
    QComboBox& Popup(int pane, const char* name) { return Control<QComboBox>(pane, name); }
    QCheckBox& CheckBox(int pane, const char* name) { return Control<QCheckBox>(pane, name); }
    void PressOK() { window->OKButton_Action(); }
    // The pane passes its test, sets no flag and clears none another pane set.
    void ExpectPassingWithoutAFlag(int pane) {
        SCOPED_TRACE(pane);
        GeneralPrefsChangeFlags none;
        EXPECT_TRUE(window->Pane(pane).TestSavePreferencesFromPane(none));
        EXPECT_EQ(none, GeneralPrefsChangeFlags{});
        GeneralPrefsChangeFlags all{true, true, true, true, true};
        EXPECT_TRUE(window->Pane(pane).TestSavePreferencesFromPane(all));
        EXPECT_EQ(all, (GeneralPrefsChangeFlags{true, true, true, true, true}));
    }
    QString LibraryFile() const {
        return QString::fromStdString((libraryFolder.path() / "iTunes Music Library.xml").string());
    }

    static constexpr int kDisplay = 0;
    static constexpr int kiTunes = 1;
    static constexpr int kiPods = 2;
    static constexpr int kAutoGain = 3;
    static constexpr int kStartPoint = 4;
    static constexpr int kBPM = 5;
    static constexpr int kControllers = 6;
    static constexpr int kPitchLock = 7;
    static constexpr int kEQ = 8;

    testsupport::TempDir prefsFolder;
    testsupport::TempDir libraryFolder;
    const std::filesystem::path libraryFile =
        libraryFolder.write("iTunes Music Library.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"/>\n");
    App app;
    ModalRecorder recorder;
    RecordingGeneralPrefsNeighbours neighbours;
    std::unique_ptr<MacGeneralPreferencesWindow> window;
};
