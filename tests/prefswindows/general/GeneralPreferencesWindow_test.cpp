/*
 * Drives the general preferences window against neighbours that log the calls made on them, and
 * checks what OK, Cancel, a toolbar item and a close request lead to. Opening loads the panes in
 * index order. OK first tests the panes in that order, each adding its flags, and a refusal ends
 * the round there; only then are the panes saved, and the flags acted on after that. Tests mix
 * real panes with recording ones, so a flag can be raised without the setting behind it, and then
 * compare the logs and the stored ModPrefs values.
 */
#include "prefswindows/general/GeneralPrefsFixture.h"
#include "prefswindows/general/GeneralPrefsToolbarItem.h"
#include "prefswindows/general/PassingPane.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// A pane that writes its tests and saves to a log, refuses when told and sets the flags given.
class RecordingPane : public PassingPane {
public:
    // The log is held by reference, so all recording panes of a test append to one list, and the
    // order of calls across panes can be compared, not only the calls within one pane.
    RecordingPane(int index, QStringList& log, QWidget* parent)
        : PassingPane(parent), index_(index), log_(log) {}
    // Read at each test, so a case may set it after Open and before OK.
    bool refuse = false;
    GeneralPrefsChangeFlags sets;

    void LoadPreferencesIntoPane() override { log_ << QStringLiteral("load %1").arg(index_); }
    void SavePreferencesFromPane() override { log_ << QStringLiteral("save %1").arg(index_); }
    // The entry is logged before the answer is given, so a refusing pane still leaves its "test
    // n". The flags are or-ed in because an assignment would clear what an earlier pane had raised
    // in the same object.
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override {
        log_ << QStringLiteral("test %1").arg(index_);
        flags.PrefsChangeRequiresEmptyingCDPlayers |= sets.PrefsChangeRequiresEmptyingCDPlayers;
        flags.PrefsChangeRequiresiTunesUpdate |= sets.PrefsChangeRequiresiTunesUpdate;
        flags.PrefsChangePitchLockQualityChanged |= sets.PrefsChangePitchLockQualityChanged;
        flags.PrefsChangeLibraryFontSizeChanged |= sets.PrefsChangeLibraryFontSizeChanged;
        flags.PrefsChangeEQRangeChanged |= sets.PrefsChangeEQRangeChanged;
        return !refuse;
    }

private:
    int index_;
    QStringList& log_;
};

// Both ends are included: Each("load", 0, 8) gives the nine entries "load 0" to "load 8". A `from`
// above `to` gives an empty list.
QStringList Each(const char* what, int from, int to) {
    QStringList each;
    for (int index = from; index <= to; ++index)
        each << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(index);
    return each;
}

// Every deck's pitch-lock switch set to `on` (0 or 1), deck 1 first.
QStringList PitchLocks(int on) {
    QStringList each;
    // PitchLocks(0) starts with "PitchLockOn 1 0" and ends with "PitchLockOn 4 0": the deck comes
    // first, then the switch.
    for (int deck = 1; deck <= 4; ++deck)
        each << QStringLiteral("PitchLockOn %1 %2").arg(deck).arg(on);
    return each;
}

class GeneralPreferencesWindowTest : public GeneralPrefsFixture {
protected:
    // The real panes at the indexes given, recording panes elsewhere.
    MacGeneralPreferencesWindow::PaneMaker RealPanesAt(std::initializer_list<int> real) {
        // Copying an initializer_list does not copy its elements, so the maker may only be called
        // within the full expression that names the list, as in Open(RealPanesAt({0})). A maker
        // kept for later would need the indexes in a container of its own.
        return [this, real](int index, GeneralPrefsNeighbours& with,
                            QWidget* parent) -> GeneralPrefsPaneInterface* {
            if (std::find(real.begin(), real.end(), index) != real.end())
                return MacGeneralPreferencesWindow::StandardPane(index, with, parent);
            auto* pane = new RecordingPane(index, paneLog, parent);
            // Noted so that a test can reach the pane after Open. An index given a real pane gets
            // no entry here, so a test may only use `recording` at indexes it left out of the
            // list.
            recording[size_t(index)] = pane;
            return pane;
        };
    }
    QStringList paneLog;
    std::array<RecordingPane*, 9> recording{};
};

TEST_F(GeneralPreferencesWindowTest, OKWithNothingChangedTestsAndSavesEveryPaneAndActsOnNothing) {
    // With no real index given, all nine panes record, so the log shows the complete round of
    // loads, tests and saves.
    Open(RealPanesAt({}));
    EXPECT_EQ(paneLog, Each("load", 0, 8));
    paneLog.clear();
    // With a track on deck 2, a wrongly raised emptying flag would bring up the question and a
    // wrongly raised quality flag the notice, so the empty dialog list below covers both.
    neighbours.loaded[2] = true;
    PressOK();
    // All nine tests come before the first save. Saving each pane straight after its own test
    // would leave earlier panes stored when a later one refuses.
    EXPECT_EQ(paneLog, Each("test", 0, 8) + Each("save", 0, 8));
    EXPECT_TRUE(neighbours.calls.isEmpty());
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);

    // The program's own panes, as a fresh file leaves them, raise no flag either.
    Open();
    neighbours.loaded[2] = true;
    PressOK();
    EXPECT_TRUE(neighbours.calls.isEmpty());
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GeneralPreferencesWindowTest, ARefusingPaneStopsThePanesAfterItAndNothingIsSaved) {
    Open(RealPanesAt({0}));
    recording[1]->refuse = true;
    // Pane 3 lies behind the refusing pane 1, so it is not tested and its flag is not collected.
    recording[3]->sets.PrefsChangeRequiresiTunesUpdate = true;
    paneLog.clear();
    Popup(kDisplay, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(4); // 13 px
    PressOK();
    // Pane 0 is real and writes nothing to the log. Its changed text size passed the test but was
    // not saved, which is why 11 is still stored.
    EXPECT_EQ(paneLog, QStringList{QStringLiteral("test 1")});
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, 11);
    EXPECT_TRUE(neighbours.calls.isEmpty());
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// Compared character by character, double spaces included.
const QString kEmptyQuestion = QStringLiteral("Your preference changes will require all CD Players to be "
                                              "emptied.  Are you sure you wish to empty all CD "
                                              "Players?");
const QString kQualityNotice = QStringLiteral(
    "You have changed the Pitch Lock quality setting.  Please note that the new quality setting "
    "will not be used for tracks which are already loaded into a CD Player.");

TEST_F(GeneralPreferencesWindowTest, PitchLockSwitchedWhileDeck3HoldsATrackAsksBeforeEmptyingTheDecks) {
    neighbours.loaded[3] = true;
    Open();
    CheckBox(kPitchLock, "PitchLockUsePitchLockCheckBox").setChecked(false);
    // A change on another pane, to show that cancelling the question holds back that pane's value
    // as well as the pitch lock's.
    Popup(kDisplay, "DisplayFontSizeSongLoadMenusPopupMenu").setCurrentIndex(5);

    // Only the first question has a queued answer. The second, at the later OK, gets the
    // recorder's own answer, which acts as Empty All CD Players.
    recorder.QueueAnswers({MessageDialogButton::Cancel});
    PressOK();
    ASSERT_EQ(recorder.Dialogs().size(), 1);
    const MessageDialog& question = recorder.Dialogs().front().dialog;
    EXPECT_EQ(question.message, kEmptyQuestion);
    EXPECT_EQ(question.icon, MessageDialog::Icon::Caution);
    EXPECT_EQ(question.title, QString());
    EXPECT_EQ(question.actionCaption, QStringLiteral("Empty All CD Players"));
    EXPECT_EQ(question.cancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(recorder.Dialogs().front().visibleMessageDialogCount, 1);
    // The question comes between the tests and the saves, so after Cancel the preferences keep
    // their old values and the window stays open with the edits in it.
    EXPECT_TRUE(ModPrefs::PrefsPitchLockUsePitchLock);
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLoadMenus, 11);
    EXPECT_TRUE(neighbours.calls.isEmpty());
    EXPECT_TRUE(window->isVisible());

    // A later OK asks again; Empty All CD Players saves, resets and empties every deck in order.
    PressOK();
    EXPECT_EQ(recorder.Messages(), (QStringList{kEmptyQuestion, kEmptyQuestion}));
    EXPECT_FALSE(ModPrefs::PrefsPitchLockUsePitchLock);
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLoadMenus, 14);
    // Four pitch lock entries come first, then four emptying ones: the switches of all decks are
    // set before deck 1 is emptied. Deck 3 alone held a track, yet all four are emptied.
    EXPECT_EQ(neighbours.calls, PitchLocks(0) + Each("EmptyCDPlayer", 1, 4));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GeneralPreferencesWindowTest, PitchLockSwitchedWithNoTrackLoadedEmptiesEveryDeckWithoutAsking) {
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    Open();
    CheckBox(kPitchLock, "PitchLockUsePitchLockCheckBox").setChecked(true);
    // The display pane, saved first, chooses the switch the decks get.
    CheckBox(kDisplay, "DisplayInterfaceDefaultsPitchLockOnCheckBox").setChecked(false);
    PressOK();
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_EQ(neighbours.calls, PitchLocks(0) + Each("EmptyCDPlayer", 1, 4));

    // The first OK stored true, so without this reset ticking the box would be no change and raise
    // no flag. The call log is cleared for the same reason: it would still hold the first round.
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    neighbours.calls.clear();
    Open();
    CheckBox(kPitchLock, "PitchLockUsePitchLockCheckBox").setChecked(true);
    CheckBox(kDisplay, "DisplayInterfaceDefaultsPitchLockOnCheckBox").setChecked(true);
    PressOK();
    EXPECT_EQ(neighbours.calls, PitchLocks(1) + Each("EmptyCDPlayer", 1, 4));
}

TEST_F(GeneralPreferencesWindowTest, AQualityChangeWithATrackLoadedShowsTheNoticeOnceAndEmptiesNothing) {
    neighbours.loaded[1] = true;
    Open();
    // The stored quality is one above the entry's index: entry 4 stores 5.
    Popup(kPitchLock, "PitchLockPitchLockQualityPopupMenu").setCurrentIndex(4);
    PressOK();
    ASSERT_EQ(recorder.Messages(), QStringList{kQualityNotice});
    EXPECT_EQ(recorder.Dialogs().front().dialog.actionCaption, QStringLiteral("OK"));
    EXPECT_EQ(recorder.Dialogs().front().dialog.cancelCaption, QString());
    EXPECT_EQ(ModPrefs::PrefsPitchLockPitchLockQuality, 5);
    EXPECT_TRUE(neighbours.calls.isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GeneralPreferencesWindowTest, SeveralFlagsActInTheOrderDecksITunesLibraryViewsEQThenTheWindowHides) {
    Open(RealPanesAt({0, 7, 8}));
    // Pane 1 is a recording pane here, so the import flag is raised without any library setting
    // being changed.
    recording[1]->sets.PrefsChangeRequiresiTunesUpdate = true;
    // The 42 must come back in "UnlockSourcesTreeAfterImport 42": the selection is handed to the
    // tree again once both views have been rebuilt.
    neighbours.selected = {nullptr, 42};
    CheckBox(kPitchLock, "PitchLockUsePitchLockCheckBox").setChecked(false);
    Popup(kDisplay, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(4);
    Popup(kEQ, "EQMidRangeGainPopupMenu").setCurrentIndex(3);
    PressOK();
    QStringList expected = PitchLocks(0) + Each("EmptyCDPlayer", 1, 4);
    expected << "UpdateFromFile 1"
             << "LockLibraryGridForImport"
             << "LockSourcesTreeForImport"
             << "UnlockLibraryGridAfterImport"
             << "UnlockSourcesTreeAfterImport 42";
    // The deck is the outer loop, so deck 1's three knobs come before deck 2's, twelve entries in
    // all. No "MovedAction" is expected, since no deck holds a track.
    for (int deck = 1; deck <= 4; ++deck)
        for (const char* knob : {"ChannelHi", "ChannelMid", "ChannelLow"})
            expected << QStringLiteral("RecreateBackgroundImages %1 %2").arg(QLatin1String(knob)).arg(deck);
    EXPECT_EQ(neighbours.calls, expected);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ModPrefs::PrefsEQMidRangeGain, 12);
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, 13);
}

TEST_F(GeneralPreferencesWindowTest, AnEQRangeChangeAppliesTheOffCentreKnobsOfDecksHoldingATrack) {
    neighbours.loaded[2] = true;
    // 128 is the knob's centre. At 200 and 0 the knobs are applied again under the new range,
    // while the centred one is left out of the calls expected below.
    neighbours.knobs[{"ChannelHi", 2}] = 200;
    neighbours.knobs[{"ChannelMid", 2}] = 128;
    neighbours.knobs[{"ChannelLow", 2}] = 0;
    neighbours.knobs[{"ChannelHi", 3}] = 10; // deck 3 holds no track
    Open();
    // Only the low range changes, yet the high knob is applied too: one flag stands for the ranges
    // of all three knobs.
    Popup(kEQ, "EQLowRangeAttenuationPopupMenu").setCurrentIndex(6);
    PressOK();
    EXPECT_EQ(neighbours.calls.filter(QStringLiteral("MovedAction")),
              (QStringList{"MovedAction ChannelHi 2", "MovedAction ChannelLow 2"}));
    // Four decks with three knobs each: the images are drawn anew for empty decks as well, unlike
    // the knob values, which are applied only on deck 2.
    EXPECT_EQ(neighbours.calls.filter(QStringLiteral("RecreateBackgroundImages")).size(), 12);
}

// While start-up loads the preferences, or without a rack, OK stores and does nothing else,
// but the iTunes import, which needs no rack.
TEST_F(GeneralPreferencesWindowTest, WithoutLoadedPreferencesOrARackTheValuesAreSavedAndNoActionRuns) {
    struct Case {
        bool prefsLoaded;
        bool rack;
        QStringList calls;
    };
    // With a rack but preferences not yet loaded, the pitch lock switches are still set, though no
    // deck is emptied. With loaded preferences but no rack, the import alone runs.
    const Case cases[] = {
        {false, false, {}},
        {false, true, PitchLocks(0)},
        {true, false, {"UpdateFromFile 1"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.prefsLoaded << each.rack);
        ModPrefs::PrefsLoaded = each.prefsLoaded;
        // The case before stored false. Without this, unticking the box would change nothing and
        // the pitch lock flag would not be raised.
        ModPrefs::PrefsPitchLockUsePitchLock = true;
        neighbours.rack = each.rack;
        neighbours.calls.clear();
        Open(RealPanesAt({0, 7, 8}));
        recording[1]->sets.PrefsChangeRequiresiTunesUpdate = true;
        CheckBox(kPitchLock, "PitchLockUsePitchLockCheckBox").setChecked(false);
        Popup(kDisplay, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(0);
        Popup(kEQ, "EQHiRangeGainPopupMenu").setCurrentIndex(0);
        PressOK();
        EXPECT_EQ(neighbours.calls, each.calls);
        EXPECT_FALSE(ModPrefs::PrefsPitchLockUsePitchLock);
        EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, 9);
        EXPECT_EQ(ModPrefs::PrefsEQHiRangeGain, 3);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(GeneralPreferencesWindowTest, AToolbarItemShowsItsPaneNamesItInTheTitleAndStoresItsIndex) {
    Open();
    EXPECT_EQ(window->ShownPane(), &window->Pane(0));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences: Display"));
    window->ToolbarItem(4).trigger();
    EXPECT_EQ(window->ShownPane(), &window->Pane(4));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences: StartPoint"));
    // The index is stored at the click itself; no OK has been pressed.
    EXPECT_EQ(ModPrefs::PrefsSelectedTab, 4);
    EXPECT_TRUE(window->ToolbarItem(4).isChecked());
    EXPECT_FALSE(window->ToolbarItem(0).isChecked());

    // A click on the item shown hides nothing and leaves the item selected.
    window->ToolbarItem(4).trigger();
    EXPECT_EQ(window->ShownPane(), &window->Pane(4));
    EXPECT_TRUE(window->Pane(4).isVisible());
    EXPECT_TRUE(window->ToolbarItem(4).isChecked());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences: StartPoint"));
}

TEST_F(GeneralPreferencesWindowTest, AnIndexNamingNoPaneShowsNoneUntilAnItemIsClicked) {
    Open();
    // Pane 7 is put up first, so that the invalid index has a shown pane to hide and a checked
    // item to clear.
    window->ToolbarItem(7).trigger();
    // The panes have indexes 0 to 8, so 9 is the first value past the end. GetGeneralPreferences
    // reads it back and must not take it as an index into the panes.
    ModPrefs::PrefsSelectedTab = 9;
    window->GetGeneralPreferences();
    EXPECT_EQ(window->ShownPane(), nullptr);
    for (int index = 0; index < MacGeneralPreferencesWindow::kPaneCount; ++index) {
        EXPECT_FALSE(window->Pane(index).isVisible()) << index;
        EXPECT_FALSE(window->ToolbarItem(index).isChecked()) << index;
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences"));
    window->ToolbarItem(4).trigger();
    EXPECT_EQ(window->ShownPane(), &window->Pane(4));
    EXPECT_EQ(ModPrefs::PrefsSelectedTab, 4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences: StartPoint"));
}

TEST_F(GeneralPreferencesWindowTest, WithCancelHiddenEscapeAndACloseRequestLeaveTheWindowUp) {
    Open();
    // With Cancel hidden, both ways of rejecting the dialog are ignored, and OK still ends it as
    // accepted.
    window->SetCancelButtonVisible(false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_TRUE(window->isVisible());
    PressOK();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(GeneralPreferencesWindowTest, WithCancelShownEscapeAndCloseActAsCancelAndStoreNothing) {
    for (const bool byEscape : {true, false}) {
        Open();
        // An edit that must be lost: the stored gain stays 6 after either way out.
        Popup(kEQ, "EQHiRangeGainPopupMenu").setCurrentIndex(3);
        if (byEscape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(ModPrefs::PrefsEQHiRangeGain, 6);
        // The next showing loads the stored value again.
        window->GetGeneralPreferences();
        EXPECT_EQ(Popup(kEQ, "EQHiRangeGainPopupMenu").currentText(), QStringLiteral("+6 dB"));
    }
}

TEST_F(GeneralPreferencesWindowTest, LoadingAndPaintingServiceTheAudioEnvironment) {
    Open();
    // The count goes on rising, so the value after loading is kept to tell the tasks of painting
    // from those of loading.
    const int afterLoad = neighbours.tasks;
    EXPECT_EQ(afterLoad, 8); // every pane but the controllers' stand-in
    // Grabbing renders the window into a pixmap, which makes it paint at once without waiting for
    // the event loop.
    window->grab();
    EXPECT_GT(neighbours.tasks, afterLoad);
}

} // namespace
