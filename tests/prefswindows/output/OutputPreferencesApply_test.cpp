// Loading, checking and applying the output settings through the output preferences window:
// OK, Cancel, the question before emptying the decks, the follow-ups and the instance
// without Cancel.
#include "core/App.h"
#include "core/ModalHost.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesFixture.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "prefswindows/output/OutputSettings.h"
#include "prefswindows/output/RecordingFollowUps.h"
#include "support/qt/FakeRack.h"
#include "support/qt/NoControlIndex.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// OK's question and the missing-device message are compared as whole strings, so a change to
// either wording in the window has to be made here too.
const QString kQuestion =
    QStringLiteral("Your preference changes will require all CD Players to be emptied.  "
                   "Are you sure you wish to empty all CD Players?");
const QString kNoDevice = QStringLiteral("You must select an Output Device.");

// The order counts: all four decks are emptied before the old environment is replaced. The
// recording environment and the recording follow-ups write into the same list, so one comparison
// covers the order across both.
const QStringList kEmptyAndRebuild{"EmptyCDPlayer(1)", "EmptyCDPlayer(2)", "EmptyCDPlayer(3)",
                                   "EmptyCDPlayer(4)", "SuggestStop",      "InitialiseAmbiro(true)"};
// Expected after the rebuild, and only when the use of the internal mixer changes: modes 1 and 3
// use it, 2 and 4 do not. Going from 2 to 3 shows the two devices, from 3 to 2 hides them, and
// from 1 to 3 does neither.
const QStringList kShow{"Show RackDeviceCrossfaders(1)", "Show RackDeviceInternalMixers(1)", "Refresh"};
const QStringList kHide{"Hide RackDeviceCrossfaders(1)", "Hide RackDeviceInternalMixers(1)", "Refresh"};

// Devices "A" (2 channels), "B" (4) and "C" (8); every mode's settings differ from the first
// rows of their popups, so a popup that fell back to its first row shows.
OutputSettings Stored(int mode) {
    // Slot 0 of the per-deck arrays is unused, so decks index them directly by 1 to 4. In modes 3
    // and 4 a channel value is the zero-based first channel of a pair: 4 on C means channels 5-6,
    // and 6 means 7-8, its last pair. In modes 1 and 2 it is a single channel, so 0 to 3 are
    // possible on B.
    OutputSettings s;
    s.mode = mode;
    s.mode1Device = "A";
    s.mode1Master = 1;
    s.mode1Cue = 0;
    s.mode2Device = "B";
    s.mode2Channels = {0, 1, 2, 1, 2};
    s.mode3MasterDevice = "B";
    s.mode3Master = 2;
    s.mode3CueDevice = "C";
    s.mode3Cue = 4;
    s.mode4Devices = {"", "A", "B", "C", "B"};
    s.mode4Channels = {0, 0, 2, 6, 0};
    return s;
}

// The members are public because the lambdas of the case table reach them through a reference to
// this base class, which protected access would not allow from a derived test.
class OutputPreferencesApply : public ::testing::Test {
public:
    // Open changes this process-wide flag, so it goes back to the value it had when the fixture
    // was built, or later tests would inherit it.
    void TearDown() override { ModPrefs::PrefsLoaded = savedPrefsLoaded_; }

    // A window loaded from `stored`, shown, as the menu command shows it.
    void Open(const OutputSettings& stored, bool prefsLoaded = true) {
        // The settings must be in force before the window is built, because nothing here asks it
        // to load them afterwards. The environment's mixer flag is set to match the stored mode,
        // since OK's showing or hiding of rack devices depends on what was in use before. On a
        // second call the new window is built before the old one is destroyed.
        stored.PutInForce();
        ModPrefs::PrefsLoaded = prefsLoaded;
        environment.usesInternalMixer = stored.mode == 1 || stored.mode == 3;
        window = std::make_unique<OutputPreferencesWindow>(environment, followUps);
        window->show();
    }

    // Pass an index only for popups that exist once per deck or deck pair; the others are
    // registered under kNoIndex. The reference belongs to the current window and dies with it at
    // the next Open.
    OutputDevicesPopupMenu& Device(const char* name, int index = kNoIndex) const {
        return window->Controls().Get<OutputDevicesPopupMenu>(QString::fromLatin1(name), index);
    }
    OutputChannelsPopupMenu& Channels(const char* name, int index = kNoIndex) const {
        return window->Controls().Get<OutputChannelsPopupMenu>(QString::fromLatin1(name), index);
    }
    QPushButton& Button(const char* name) const {
        return window->Controls().Get<QPushButton>(QString::fromLatin1(name));
    }
    // The user picks a row, as a click in the open popup does.
    static void Pick(QComboBox& popup, int row) { popup.setCurrentIndex(row); }
    // Pages count from 0 and modes from 1, and the page in front when OK is pressed is the mode
    // that gets stored: ShowPage(2) followed by OK stores mode 3.
    void ShowPage(int page) const { window->PrefsTabPanel().setCurrentIndex(page); }

    QStringList DialogMessages() const { return recorder.Messages(); }

    // Declaration order matters: members are destroyed from the bottom up, so the window goes
    // first, while the environment, the follow-ups and the trace they write to still exist.
    App app;
    OutputDevicesFixture devices{{{"A", 2}, {"B", 4}, {"C", 8}}};
    OutputSettingsRestorer restorer;
    testsupport::FakeRack rack; // ModPrefs::myRack() while it lives
    QStringList trace;
    RecordingEnvironment environment{trace};
    RecordingFollowUps followUps{trace};
    // Stands after the devices fixture, which holds a recorder of its own; the tests expect the
    // window's dialogs in this one.
    ModalRecorder recorder;
    std::unique_ptr<OutputPreferencesWindow> window;

private:
    bool savedPrefsLoaded_ = ModPrefs::PrefsLoaded;
};

// One row of the OK table. Rows are filled by position in the order of these fields, so inserting
// or moving a field shifts the meaning of every row; trailing fields may be left out and take
// their defaults.
struct Case {
    const char* name;
    OutputSettings stored;
    // What the user does in the loaded window before OK.
    std::function<void(OutputPreferencesApply&)> user;
    int loadedDeck = 0; // 0: no deck holds a track
    // Used only when a question is expected; in the other rows it is just a placeholder that lets
    // later fields be given.
    MessageDialogButton answer = MessageDialogButton::Action;
    bool prefsLoaded = true;
    // Expected:
    std::function<void(OutputSettings&)> stores; // null: nothing stored
    // What the check reports, whether or not the user is then asked: with no track loaded, a new
    // mode still requires emptying but raises no question.
    bool requiresEmptying = false;
    bool question = false;
    bool noDeviceBox = false;
    QStringList trace = {};
};

class OutputPreferencesOK : public OutputPreferencesApply {};

// Runs the check on its own first and then the whole OK for each row, so that the check's result,
// the dialogs, the stored settings, the follow-ups and the window's closing are all compared for
// the same user action.
TEST_F(OutputPreferencesOK, ChecksAsksStoresAndFollowsUpAsTheChangeRequires) {
    using Self = OutputPreferencesApply;
    const std::vector<Case> cases{
        {"nothing changed", Stored(2), [](Self&) {}, 1, MessageDialogButton::Action, true,
         [](OutputSettings&) {}},
        {"another mode, a track loaded, confirmed", Stored(2), [](Self& t) { t.ShowPage(2); }, 3,
         MessageDialogButton::Action, true, [](OutputSettings& s) { s.mode = 3; }, true, true, false,
         kEmptyAndRebuild + kShow},
        {"another mode, a track loaded, declined", Stored(2), [](Self& t) { t.ShowPage(2); }, 4,
         MessageDialogButton::Cancel, true, nullptr, true, true},
        {"another mode, no track: no question", Stored(3), [](Self& t) { t.ShowPage(1); }, 0,
         MessageDialogButton::Action, true, [](OutputSettings& s) { s.mode = 2; }, true, false, false,
         kEmptyAndRebuild + kHide},
        {"1 to 3 rebuilds without showing or hiding", Stored(1), [](Self& t) { t.ShowPage(2); }, 0,
         MessageDialogButton::Action, true, [](OutputSettings& s) { s.mode = 3; }, true, false, false,
         kEmptyAndRebuild},
        {"2 to 4 rebuilds without showing or hiding", Stored(2), [](Self& t) { t.ShowPage(3); }, 0,
         MessageDialogButton::Action, true, [](OutputSettings& s) { s.mode = 4; }, true, false, false,
         kEmptyAndRebuild},
        {"a change on another page only", Stored(2),
         [](Self& t) {
             // The user changes pages 3 and 4 but comes back to page 2 before OK, so mode 2 stays
             // in force with its own settings untouched. The changes are stored, yet nothing is
             // emptied or asked although deck 2 holds a track.
             t.ShowPage(2);
             t.Device("Mode3CueOutputDevicePopupMenu").SetDeviceIndex("A");
             t.ShowPage(3);
             Pick(t.Channels("Mode4CDPlayerOutputChannelPopupMenu", 2), 0);
             t.ShowPage(1);
         },
         2, MessageDialogButton::Action, true,
         [](OutputSettings& s) {
             s.mode3CueDevice = "A";
             s.mode3Cue = 0; // A has one pair: the stored pair 5-6 falls back to it
             s.mode4Channels[2] = 0;
         }},
        {"a channel of the mode in force", Stored(1),
         [](Self& t) { Pick(t.Channels("Mode1CueOutputChannelPopupMenu"), 1); }, 2,
         MessageDialogButton::Action, true, [](OutputSettings& s) { s.mode1Cue = 1; }, true, true, false,
         kEmptyAndRebuild},
        {"mode 2's popups write decks 1 and 3, 2 and 4", Stored(2),
         [](Self& t) {
             // Each popup serves two decks: row 2 in the first gives decks 1 and 3 the value 2,
             // row 3 in the second gives decks 2 and 4 the value 3, hence {0, 2, 3, 2, 3}.
             Pick(t.Channels("Mode2CDPlayerChannelPopupMenu", 1), 2);
             Pick(t.Channels("Mode2CDPlayerChannelPopupMenu", 2), 3);
         },
         0, MessageDialogButton::Action, true,
         [](OutputSettings& s) {
             s.mode2Channels = {0, 2, 3, 2, 3};
         },
         true, false, false, kEmptyAndRebuild},
        {"a device of the mode in force", Stored(4),
         [](Self& t) { t.Device("Mode4CDPlayerOutputDevicePopupMenu", 3).SetDeviceIndex("A"); }, 0,
         MessageDialogButton::Action, true,
         [](OutputSettings& s) {
             // Deck 3 moves from C to A. Its stored value 6, channels 7-8, does not exist on a
             // two-channel device, so the channel becomes 0 along with the device.
             s.mode4Devices[3] = "A";
             s.mode4Channels[3] = 0;
         },
         true, false, false, kEmptyAndRebuild},
        {"mode 3 without a master device",
         [] {
             // Both devices are missing, yet one check raises one box. The mode would change too,
             // but the device test fails first, so the emptying flag is still false.
             OutputSettings s = Stored(2);
             s.mode3MasterDevice = "gone";
             s.mode3CueDevice = "gone too";
             return s;
         }(),
         [](Self& t) { t.ShowPage(2); }, 1, MessageDialogButton::Action, true, nullptr, false, false, true},
        {"mode 4 without deck 2's device",
         [] {
             // Here the flag does come out true: deck 1's change from A to B is noticed before
             // deck 2's missing device stops the check. No question follows, because a failed
             // check ends OK.
             OutputSettings s = Stored(4);
             s.mode4Devices[2] = "gone";
             return s;
         }(),
         [](Self& t) { t.Device("Mode4CDPlayerOutputDevicePopupMenu", 1).SetDeviceIndex("B"); }, 0,
         MessageDialogButton::Action, true, nullptr, true, false, true},
        {"a missing device on a page not shown",
         [] {
             // Only the page in front has to have its devices. The missing ID also survives OK:
             // the expected settings are the stored ones, "gone" included.
             OutputSettings s = Stored(2);
             s.mode4Devices[1] = "gone";
             return s;
         }(),
         [](Self&) {}, 0, MessageDialogButton::Action, true, [](OutputSettings&) {}},
        {"while the preferences load", Stored(2), [](Self& t) { t.ShowPage(2); }, 1,
         MessageDialogButton::Action, false, [](OutputSettings& s) { s.mode = 3; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the window opens, so an environment or follow-up call made merely by
        // loading or showing it would fail the comparison below.
        trace.clear();
        // In the last row the preferences count as not yet loaded: mode 3 is stored and emptying
        // is reported as required, but there is no question and no follow-up, even with a track in
        // deck 1.
        Open(c.stored, c.prefsLoaded);
        // The environment is shared by all rows, so the previous row's loaded deck has to be
        // forgotten.
        environment.loaded = {};
        if (c.loadedDeck != 0)
            environment.loaded.at(size_t(c.loadedDeck)) = true;
        c.user(*this);

        bool requiresEmptying = false;
        // Counts from before the separate check, while beforeOK below counts from just before the
        // click. The difference shows which of the two raised a dialog.
        const int before = int(recorder.Dialogs().size());
        const bool passes = window->TestSetOutputPreferences(requiresEmptying);
        EXPECT_EQ(passes, !c.noDeviceBox);
        EXPECT_EQ(requiresEmptying, c.requiresEmptying);

        if (c.question)
            recorder.QueueAnswers({c.answer});
        const int beforeOK = int(recorder.Dialogs().size());
        Button("OKButton").click();
        QStringList shown;
        for (int each = beforeOK; each < int(recorder.Dialogs().size()); ++each)
            shown << recorder.Dialogs().at(each).dialog.message;
        EXPECT_EQ(shown, c.question      ? QStringList{kQuestion}
                         : c.noDeviceBox ? QStringList{kNoDevice}
                                         : QStringList{});
        // A missing device is reported twice, once by the direct check and once by OK. The
        // question is counted once, which proves that the check itself does not ask it.
        EXPECT_EQ(int(recorder.Dialogs().size()) - before, c.noDeviceBox ? 2 : int(shown.size()));

        // Starting from the stored settings makes each row name only what changes; a field of any
        // other mode that OK altered by mistake would fail too. An empty function means OK stored
        // the same values and closed, null means it stored nothing and stayed open.
        OutputSettings expected = c.stored;
        if (c.stores)
            c.stores(expected);
        EXPECT_EQ(OutputSettings::InForce(), expected);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(window->isHidden(), c.stores != nullptr) << "OK ends the window only once it stored";
    }
}

TEST_F(OutputPreferencesApply, TheQuestionIsACautionWithEmptyAllAndCancelCountedWhileUp) {
    Open(Stored(2));
    environment.loaded[2] = true;
    ShowPage(0);
    recorder.QueueAnswers({MessageDialogButton::Cancel});
    Button("OKButton").click();
    ASSERT_EQ(recorder.Dialogs().size(), 1);
    const ModalRecorder::ShownDialog& shown = recorder.Dialogs().first();
    MessageDialog expected;
    expected.icon = MessageDialog::Icon::Caution;
    expected.message = kQuestion;
    expected.actionCaption = QStringLiteral("Empty All CD Players");
    expected.cancelCaption = QStringLiteral("Cancel");
    // Comparing the whole dialog also requires the fields not set above to keep their defaults, so
    // an extra button or text would be noticed.
    EXPECT_EQ(shown.dialog, expected);
    // The first count was taken while the dialog was up, the second is read after it closed;
    // together they show that the count is raised and lowered again.
    EXPECT_EQ(shown.visibleMessageDialogCount, 1);
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
    EXPECT_FALSE(window->isHidden()) << "the user's choices stay up";
    EXPECT_EQ(window->PrefsTabPanel().currentIndex(), 0);
}

TEST_F(OutputPreferencesApply, WithoutTheRackWindowOKStoresButEmptiesAndShowsNothing) {
    // With a rack, going from mode 2 to 3 gives the full empty, rebuild and show list. Without one
    // even the rebuild is left out, while the mode is still stored.
    ModPrefs::SetMyRack(nullptr);
    Open(Stored(2));
    ShowPage(2);
    Button("OKButton").click();
    EXPECT_EQ(ModOutputs::OutputMode, 3);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(window->isHidden());
    ModPrefs::SetMyRack(&rack);
}

// A cancelled visit leaves nothing behind: the kept window is only hidden, and selecting the
// device a popup already shows is no change in Qt, so the next load must refill the channels.
TEST_F(OutputPreferencesApply, ACancelledVisitsChoicesDoNotComeBack) {
    // Each choice on page 1 is the opposite of the stored one (master 1 to 0, cue 0 to 1), so a
    // value left over from this visit cannot pass for a loaded one.
    Open(Stored(1));
    Pick(Channels("Mode1MasterOutputChannelPopupMenu"), 0);
    Pick(Channels("Mode1CueOutputChannelPopupMenu"), 1);
    ShowPage(3);
    Device("Mode4CDPlayerOutputDevicePopupMenu", 2).SetDeviceIndex("C");
    Pick(Channels("Mode4CDPlayerOutputChannelPopupMenu", 1), 0);
    Button("CancelButton").click();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(OutputSettings::InForce(), Stored(1));

    // The same window is loaded again rather than rebuilt, since only a kept window could bring
    // old choices back.
    window->LoadOutputPrefsIntoWindow();
    window->show();
    EXPECT_EQ(window->PrefsTabPanel().currentIndex(), 0);
    EXPECT_EQ(Channels("Mode1MasterOutputChannelPopupMenu").currentIndex(), 1);
    EXPECT_EQ(Channels("Mode1CueOutputChannelPopupMenu").currentIndex(), 0);
    EXPECT_EQ(Device("Mode4CDPlayerOutputDevicePopupMenu", 2).SelectedStringValue(), "B");
    EXPECT_EQ(Channels("Mode4CDPlayerOutputChannelPopupMenu", 1).SelectedNumberValue(), 0);
    EXPECT_EQ(Channels("Mode4CDPlayerOutputChannelPopupMenu", 2).SelectedNumberValue(), 2);
    // A second look at the reload through the check: if any mode 1 popup differed from the
    // settings in force, emptying would be required.
    bool requiresEmptying = false;
    EXPECT_TRUE(window->TestSetOutputPreferences(requiresEmptying));
    EXPECT_FALSE(requiresEmptying);
    Button("OKButton").click();
    EXPECT_EQ(OutputSettings::InForce(), Stored(1));
    EXPECT_TRUE(trace.isEmpty());
}

// A stored device missing from the list is no longer shown as whatever an earlier showing
// selected: its popup has no selection, so OK on its page asks for a device.
TEST_F(OutputPreferencesApply, AStoredDeviceMissingFromTheListLeavesItsPopupWithoutASelection) {
    Open(Stored(3));
    ASSERT_EQ(Device("Mode3CueOutputDevicePopupMenu").SelectedStringValue(), "C");
    Button("CancelButton").click();
    // Changed while the window is hidden, so C, selected in the popup a moment ago, is no longer
    // the stored device.
    ModOutputs::Mode3CueOutputDeviceUniqueID = QStringLiteral("unplugged");

    window->LoadOutputPrefsIntoWindow();
    window->show();
    EXPECT_EQ(Device("Mode3CueOutputDevicePopupMenu").currentIndex(), -1);
    EXPECT_EQ(Channels("Mode3CueOutputChannelPopupMenu").count(), 0);
    Button("OKButton").click();
    EXPECT_EQ(DialogMessages(), QStringList{kNoDevice});
    EXPECT_FALSE(window->isHidden());
    // The refused OK must not overwrite the stored ID with an empty selection.
    EXPECT_EQ(ModOutputs::Mode3CueOutputDeviceUniqueID, "unplugged");

    Device("Mode3CueOutputDevicePopupMenu").SetDeviceIndex("A");
    Button("OKButton").click();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(ModOutputs::Mode3CueOutputDeviceUniqueID, "A");
    // The mode stays 3, so the mixer was in use before and after: decks are emptied and the
    // environment rebuilt, but no device is shown or hidden.
    EXPECT_EQ(trace, kEmptyAndRebuild);
}

TEST_F(OutputPreferencesApply, EachLoadReadsTheDeviceListAgain) {
    Open(Stored(1));
    EXPECT_EQ(Device("Mode1StereoOutputDevicePopupMenu").RowTags(), (QStringList{"A", "B", "C"}));
    Button("CancelButton").click();
    {
        // Replaces the device list for this block only; its destructor clears the list, so
        // everything that needs devices stays inside the braces.
        const OutputDevicesFixture fewer({{"C", 8}, {"A", 2}});
        window->LoadOutputPrefsIntoWindow();
        EXPECT_EQ(Device("Mode1StereoOutputDevicePopupMenu").RowTags(), (QStringList{"C", "A"}));
        // A has moved from the first row to the second and is still selected, so the selection
        // follows the device's ID and not its row. B is gone, which leaves mode 2 without a device
        // and therefore without channels.
        EXPECT_EQ(Device("Mode1StereoOutputDevicePopupMenu").SelectedStringValue(), "A");
        EXPECT_EQ(Device("Mode2StereoOutputDevicePopupMenu").currentIndex(), -1);
        EXPECT_EQ(Channels("Mode2CDPlayerChannelPopupMenu", 1).count(), 0);
    }
}

// Shown as start-up shows it: without Cancel, through the host's way out of start-up windows.
TEST_F(OutputPreferencesApply, WithoutCancelEscapeDoesNothingAndACloseRequestQuits) {
    Open(Stored(2), false);
    window->SetCancelButtonVisible(false);
    // Runs in place of the user while the host shows the window. Escape is tried first because the
    // close request ends the showing; the dialog's own result is handed back for the host to
    // return.
    recorder.SetWindowAnswer([this](QDialog& shown) {
        QTest::keyClick(&shown, Qt::Key_Escape);
        EXPECT_FALSE(shown.isHidden());
        EXPECT_FALSE(app.QuitRequested());
        shown.close();
        EXPECT_TRUE(app.QuitRequested());
        return shown.result();
    });
    EXPECT_EQ(ModalHost::ShowStartUpWindow(*window), QDialog::Rejected);
    EXPECT_EQ(OutputSettings::InForce(), Stored(2));
    EXPECT_TRUE(trace.isEmpty());
}

TEST_F(OutputPreferencesApply, WithCancelEscapeAndACloseRequestActAsCancel) {
    for (const auto& leave : std::initializer_list<std::function<void(OutputPreferencesWindow&)>>{
             [](OutputPreferencesWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
             [](OutputPreferencesWindow& w) { w.close(); }}) {
        // Each way of leaving gets a fresh window. Page 1 is brought to the front although mode 2
        // is stored, so an exit that stored anything would change the mode.
        Open(Stored(2));
        window->SetCancelButtonVisible(true);
        ShowPage(0);
        leave(*window);
        EXPECT_TRUE(window->isHidden());
        EXPECT_FALSE(app.QuitRequested());
        EXPECT_EQ(OutputSettings::InForce(), Stored(2));
        EXPECT_TRUE(trace.isEmpty());
    }
}

} // namespace
