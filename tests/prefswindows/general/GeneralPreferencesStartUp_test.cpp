// Start-up in process with the program's own subsystems, in a home of its own: without an
// iTunes library file the general preferences window opens on its iTunes pane without Cancel.
// OK with a library file chosen goes on: start-up reaches the rack and the preferences file
// written at quit holds the file; afterwards the application menu shows the kept window. Its
// window manager's close or Quit (Ctrl+Q) quits instead, and the preferences file stays as
// it was.
#include "app/ModPrefsStartUp.h"
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "core/App.h"
#include "core/AppProgressWindow.h"
#include "core/Menu.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/AppPreferenceWindows.h"
#include "prefswindows/general/GeneralPrefsDJControllersPane.h"
#include "prefswindows/general/MacGeneralPreferencesWindow.h"
#include "subsystems/Subsystems.h"
#include "support/qt/HomeOfItsOwn.h"
#include "support/qt/StartUpTestEnd.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

class GeneralPreferencesStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        home_.Write("config/Quendal/Quendal preferences",
                    "PrefsCompletedSetupAssistant\ntrue\nOutputMode\n1\nMode1StereoOutputDeviceUniqueID\nA\n"
                    "PrefsEQHiRangeGain\n12\n");
        savedPrefsLoaded_ = ModPrefs::PrefsLoaded;
        ModPrefs::PrefsLoaded = false;
        Subsystems::Install(Subsystems::Standard());
    }
    void TearDown() override { EndStartUpTest(savedPrefsLoaded_); }

    static QPushButton& Button(MacGeneralPreferencesWindow& window, const char* name) {
        return window.Controls().Get<QPushButton>(QString::fromLatin1(name));
    }

    App app;
    FakeAudioHardware hardware{{FakeAudioHardware::Device(1, "A", 2)}};
    ModalRecorder recorder;
    testsupport::HomeOfItsOwn home_;

private:
    bool savedPrefsLoaded_ = false;
};

TEST_F(GeneralPreferencesStartUp, AMissingLibraryOpensTheITunesPaneWhichOnlyOKEnds) {
    // Away from the place start-up looks in.
    home_.Write("Elsewhere/iTunes Music Library.xml",
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict/>"
                "<key>Playlists</key><array/></dict></plist>\n");
    const QString library = home_.Path() + QStringLiteral("/Elsewhere/iTunes Music Library.xml");
    QStringList shown;
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(library);
            return int(QDialog::Accepted);
        }
        auto& window = dynamic_cast<MacGeneralPreferencesWindow&>(dialog);
        window.show();
        shown << window.windowTitle();
        EXPECT_TRUE(Button(window, "CancelButton").isHidden());
        EXPECT_EQ(window.ShownPane(), &window.Pane(1));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "Escape leaves it up";
        Button(window, "OKButton").click();
        EXPECT_TRUE(window.isVisible()) << "OK without a library file";
        window.Pane(1).findChild<QPushButton*>(QStringLiteral("FindXMLLibraryButton"))->click();
        Button(window, "OKButton").click();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    ASSERT_TRUE(ModPrefs::InitialiseApplication());
    EXPECT_EQ(
        recorder.Messages(),
        (QStringList{QStringLiteral("Your iTunes XML Library file could not be found.  Please locate an "
                                    "iTunes XML Library file to continue."),
                     QStringLiteral("Please select an iTunes library to use.")}));
    EXPECT_EQ(recorder.Windows(),
              (QStringList{QStringLiteral("MacGeneralPreferencesWindow"), QStringLiteral("QFileDialog")}));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, FolderItem(library));
    EXPECT_EQ(Subsystems::Current().iTunes->LibraryFile(), FolderItem(library));
    EXPECT_EQ(shown, QStringList{QStringLiteral("General Preferences: iTunes")});
    EXPECT_TRUE(ModPrefs::PrefsLoaded);
    EXPECT_NE(Subsystems::Current().rackWindow->Rack(), nullptr) << "start-up went on to the rack";
    // Stored while the EQ group was not read yet; the group's value replaced it.
    EXPECT_EQ(ModPrefs::PrefsEQHiRangeGain, 12);

    // The menu command shows the kept window, with Cancel, loaded from the preferences.
    auto& windows = dynamic_cast<AppPreferenceWindows&>(*Subsystems::Current().preferenceWindows);
    MacGeneralPreferencesWindow* kept = windows.myGeneralPreferencesWindow();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isHidden());
    ModPrefs::PrefsEQLowRangeAttenuation = -9;
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, kept);
        auto& window = dynamic_cast<MacGeneralPreferencesWindow&>(dialog);
        EXPECT_FALSE(Button(window, "CancelButton").isHidden());
        // The controllers pane lists the shipped controllers start-up loaded, in use.
        const auto& controllers = dynamic_cast<GeneralPrefsDJControllersPane&>(window.Pane(6));
        QStringList listed;
        for (int row = 0; row < controllers.Grid().RowCount(); ++row)
            listed << controllers.ListControllers().at(size_t(row))->ControllerName() + u' ' +
                          controllers.Grid().CellText(row, 3);
        EXPECT_EQ(listed, (QStringList{"Keyboard Yes", "Mouse Yes"}));
        auto* popup = window.Pane(8).findChild<QComboBox*>(QStringLiteral("EQLowRangeAttenuationPopupMenu"));
        EXPECT_EQ(popup->currentText(), QStringLiteral("-9 dB"));
        popup->setCurrentIndex(0);
        Button(window, "CancelButton").click();
        return window.result();
    });
    MenuItem* command = Menu::Instance()->Item(QStringLiteral("GeneralPreferencesMenuItem"));
    ASSERT_NE(command, nullptr);
    Menu::Instance()->UpdateMenuItems(); // as opening the menu does
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(recorder.Windows().size(), 3);
    EXPECT_EQ(ModPrefs::PrefsEQLowRangeAttenuation, -9) << "Cancel stores nothing";

    // The file written at quit names the chosen library (folder items are kept as the hex of
    // their path).
    ModPrefs::CloseApplication();
    QFile written(home_.Path() + QStringLiteral("/config/Quendal/Quendal preferences"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("PrefsSongLibraryiTunesLibraryFolderItem\n" +
                                           library.toUtf8().toHex().toUpper() + "\n"));
}

// Each way out of the window start-up shows without Cancel.
struct WayOut {
    const char* name;
    void (*leave)(QWidget&);
};

const WayOut kWaysOut[] = {
    {"the window manager's close", [](QWidget& window) { window.close(); }},
    {"Ctrl+Q", [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); }},
};

class GeneralPreferencesStartUpWayOut : public GeneralPreferencesStartUp,
                                        public testing::WithParamInterface<size_t> {};

TEST_P(GeneralPreferencesStartUpWayOut, EndsStartUpAndSavesNothing) {
    const WayOut& way = kWaysOut[GetParam()];
    SCOPED_TRACE(way.name);
    const auto prefsFile = [this] {
        QFile file(home_.Path() + QStringLiteral("/config/Quendal/Quendal preferences"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = prefsFile();
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        auto& window = dynamic_cast<MacGeneralPreferencesWindow&>(dialog);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_FALSE(app.QuitRequested());
        way.leave(window);
        EXPECT_TRUE(app.QuitRequested());
        return window.result();
    });
    EXPECT_FALSE(ModPrefs::InitialiseApplication());
    EXPECT_EQ(recorder.Windows(), QStringList{QStringLiteral("MacGeneralPreferencesWindow")});
    EXPECT_FALSE(ModPrefs::PrefsLoaded);
    EXPECT_EQ(Subsystems::Current().rackWindow->Rack(), nullptr) << "start-up ended before the rack";
    ModPrefs::CloseApplication();
    EXPECT_EQ(prefsFile(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, GeneralPreferencesStartUpWayOut,
                         testing::Range(size_t(0), std::size(kWaysOut)));

} // namespace
