// Start-up in process with the program's own subsystems, on a fake device list and in a
// home of its own: a stored device that is missing brings the output preferences window
// without Cancel, which only a valid choice (or quitting) ends; afterwards the application
// menu shows the kept window.
#include "app/ModPrefsStartUp.h"
#include "audio/FakeAudioHardware.h"
#include "core/App.h"
#include "core/AppProgressWindow.h"
#include "core/Menu.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/AppPreferenceWindows.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "prefswindows/output/OutputSettings.h"
#include "subsystems/Subsystems.h"
#include "support/EmptyLibrary.h"
#include "support/qt/HomeOfItsOwn.h"
#include "support/qt/StartUpTestEnd.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Compared whole with the messages recorded after OK is pressed while the cue popup has no
// selection.
const QString kNoDeviceMessage = QStringLiteral("You must select an Output Device.");

// Members are built before SetUp and destroyed after TearDown, in reverse order. EndStartUpTest
// therefore still has the application, the devices and the home to work with, and the restorer
// puts the output settings back after it.
class OutputPreferencesStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The home must hold its files before InitialiseApplication runs, since start-up reads its
        // preferences from there. The preferences file alternates a key line with a value line.
        home_.Write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
        // Mode 3 on A, with a cue device that is no longer there.
        home_.Write("config/Quendal/Quendal preferences",
                    "PrefsCompletedSetupAssistant\ntrue\nOutputMode\n3\nMode3MasterOutputDeviceUniqueID\nA\n"
                    "Mode3CueOutputDeviceUniqueID\ngone\n");
        // PrefsLoaded outlives a single test, so its value is kept for EndStartUpTest before it is
        // cleared. The tests then see whether start-up itself set it.
        savedPrefsLoaded_ = ModPrefs::PrefsLoaded;
        ModPrefs::PrefsLoaded = false;
        Subsystems::Install(Subsystems::Standard());
    }
    void TearDown() override { EndStartUpTest(savedPrefsLoaded_); }

    // A file that cannot be opened gives an empty array, the same as an empty file, so a check for
    // contained text fails on it instead of crashing.
    QByteArray PrefsFile() const {
        QFile file(home_.Path() + QStringLiteral("/config/Quendal/Quendal preferences"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Static, as is CueDevice, so that the window answers that capture nothing can call it.
    static QPushButton& Button(OutputPreferencesWindow& window, const char* name) {
        return window.Controls().Get<QPushButton>(QString::fromLatin1(name));
    }
    static OutputDevicesPopupMenu& CueDevice(OutputPreferencesWindow& window) {
        return window.Controls().Get<OutputDevicesPopupMenu>(QStringLiteral("Mode3CueOutputDevicePopupMenu"));
    }

    App app;
    // Neither device has the unique ID "gone", so the stored cue device is missing while the
    // stored master device A is present.
    FakeAudioHardware hardware{{FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "B", 4)}};
    // Reads the settings while the fixture is being built, before start-up loads the stored ones
    // over them.
    OutputSettingsRestorer restorer;
    ModalRecorder recorder;

private:
    testsupport::HomeOfItsOwn home_;
    bool savedPrefsLoaded_ = false;
};

TEST_F(OutputPreferencesStartUp, AMissingDeviceMustBeChosenAgainBeforeStartUpGoesOn) {
    QStringList messagesBeforeTheWindow;
    // The answer runs inside InitialiseApplication, in place of a user at the window. Its checks
    // are EXPECT because ASSERT returns without a value, which a lambda returning a result cannot
    // do.
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        // Taken on entry, so that mid() from this size later yields just the messages that the
        // window itself caused.
        messagesBeforeTheWindow = recorder.Messages();
        auto& window = dynamic_cast<OutputPreferencesWindow&>(dialog);
        // The visibility checks below can tell open from closed only once the window has been
        // shown.
        window.show();
        EXPECT_TRUE(Button(window, "CancelButton").isHidden());
        // Pages count from 0, so mode 3 is page 2.
        EXPECT_EQ(window.PrefsTabPanel().currentIndex(), 2);
        // "gone" matches no row, so the popup stays at -1. That is the state in which the first OK
        // is refused.
        EXPECT_EQ(CueDevice(window).currentIndex(), -1);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "Escape leaves it up";
        Button(window, "OKButton").click();
        EXPECT_EQ(recorder.Messages().mid(messagesBeforeTheWindow.size()), QStringList{kNoDeviceMessage});
        EXPECT_TRUE(window.isVisible());
        // Nothing but this choice differs between the refused OK and the accepted one.
        CueDevice(window).SetDeviceIndex(QStringLiteral("B"));
        Button(window, "OKButton").click();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    ASSERT_TRUE(ModPrefs::InitialiseApplication());
    // Two dialogs are expected: the missing-device message before the window, and the refusal of
    // the first OK inside it. The assertion also guards first() on the next line against an empty
    // list.
    ASSERT_EQ(recorder.Dialogs().size(), 2);
    EXPECT_EQ(recorder.Dialogs().first().dialog.title, QStringLiteral("Output Device(s) missing"));
    EXPECT_EQ(messagesBeforeTheWindow.size(), 1) << "the message comes before the window";
    EXPECT_EQ(recorder.Windows(), QStringList{QStringLiteral("OutputPreferencesWindow")});
    EXPECT_TRUE(ModPrefs::PrefsLoaded);
    EXPECT_EQ(ModOutputs::Mode3CueOutputDeviceUniqueID, QStringLiteral("B"));
    ASSERT_NE(Subsystems::Current().rackWindow->Rack(), nullptr) << "start-up went on to the rack";

    // The file is read after closing, which is when the new choice has to be on disk. The newlines
    // in the searched text tie the value B to the line right after its key.
    ModPrefs::CloseApplication();
    const QByteArray saved = PrefsFile();
    EXPECT_TRUE(saved.contains("\nMode3CueOutputDeviceUniqueID\nB\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nOutputMode\n3\n"));
}

TEST_F(OutputPreferencesStartUp, ACloseRequestOfTheWindowWithoutCancelEndsStartUpAndSavesNothing) {
    // The content written by SetUp, kept to be compared byte for byte at the end.
    const QByteArray before = PrefsFile();
    recorder.SetWindowAnswer([](QDialog& window) {
        window.show();
        window.close();
        return window.result();
    });
    // Start-up has to report failure, ask the application to quit and leave the rack unbuilt.
    // CloseApplication is still called afterwards, and it must not write the half-started state to
    // the file.
    EXPECT_FALSE(ModPrefs::InitialiseApplication());
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(ModPrefs::PrefsLoaded);
    EXPECT_EQ(Subsystems::Current().rackWindow->Rack(), nullptr);
    ModPrefs::CloseApplication();
    EXPECT_EQ(PrefsFile(), before);
}

TEST_F(OutputPreferencesStartUp, TheMenuCommandShowsTheKeptWindowWithCancelLoadedFromTheSettings) {
    // This answer just gets start-up past the missing device. A then serves as both master and
    // cue, which OK accepts.
    recorder.SetWindowAnswer([](QDialog& dialog) {
        auto& window = dynamic_cast<OutputPreferencesWindow&>(dialog);
        CueDevice(window).SetDeviceIndex(QStringLiteral("A"));
        Button(window, "OKButton").click();
        return window.result();
    });
    ASSERT_TRUE(ModPrefs::InitialiseApplication());
    // The kept window is reached through the concrete class. The reference cast throws if another
    // implementation is installed, so the test cannot go on with a wrong one.
    auto& windows = dynamic_cast<AppPreferenceWindows&>(*Subsystems::Current().preferenceWindows);
    OutputPreferencesWindow* kept = windows.myOutputPreferencesWindow();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isHidden());

    // The settings change while the window is hidden. Start-up left it on mode 3, so "page 3" and
    // "B" for deck 2 can appear only if the command loads the settings again.
    ModOutputs::OutputMode = 4;
    ModOutputs::Mode4CDPlayerOutputDeviceUniqueID[2] = QStringLiteral("B");
    QStringList shown;
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        // The same address shows that the command reuses the window from start-up and does not
        // build a second one.
        EXPECT_EQ(&dialog, kept);
        auto& window = dynamic_cast<OutputPreferencesWindow&>(dialog);
        shown << QStringLiteral("page %1").arg(window.PrefsTabPanel().currentIndex());
        shown << window.Controls()
                     .Get<OutputDevicesPopupMenu>(QStringLiteral("Mode4CDPlayerOutputDevicePopupMenu"), 2)
                     .SelectedStringValue()
                     .value_or(QStringLiteral("none"));
        // isHidden is true for a child that was itself hidden, whether or not its window is on
        // screen. isVisible would also be false for a button in a window not yet shown.
        shown << (Button(window, "CancelButton").isHidden() ? QStringLiteral("no Cancel")
                                                            : QStringLiteral("Cancel"));
        Button(window, "CancelButton").click();
        return window.result();
    });
    MenuItem* command = Menu::Instance()->Item(QStringLiteral("OutputPreferencesMenuItem"));
    ASSERT_NE(command, nullptr);
    Menu::Instance()->UpdateMenuItems(); // as opening the menu does
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(shown, (QStringList{"page 3", "B", "Cancel"}));
    // One showing during start-up and one from the menu command.
    EXPECT_EQ(recorder.Windows().size(), 2);
    EXPECT_EQ(ModOutputs::OutputMode, 4) << "Cancel stores nothing";
    ModPrefs::CloseApplication();
}

} // namespace
