// The rack's menu commands through the real menu items, and their enabling as one table of
// situations, on the real rack with a grid and sources list of the test's own.
#include "core/ModalRecorder.h"
#include "library/CDPlayerPlaylist.h"
#include "library/InMemoryTrackRows.h"
#include "library/itunes/ModiTunes.h"
#include "library/sources/iBaseLibrary.h"
#include "prefswindows/AppPreferenceWindows.h"
#include "prefswindows/general/GeneralPrefsPane.h"
#include "rack/MenuChoice.h"
#include "rack/RackFixture.h"
#include "rack/RackLibraryFakes.h"
#include "support/qt/KernelLockForTests.h"
#include "support/qt/NoRackFollowUps.h"
#include "texts/ModLocalisation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <set>

namespace {

using menutest::Choose;
using menutest::Item;

// Chooses menu items, presses their shortcuts and calls their handlers, then checks the effect on
// the rack and which items the enabling leaves usable. The fixture installs an iTunes object that
// records update requests, opens the rack and replaces its grid and sources list with fakes, whose
// fields set the situation and count the calls. An item's enabled state is worked out by
// UpdateMenuItems, so tests that read the state run that after changing anything. Preferences and
// subsystems are shared by the whole process, so tests that alter a preference put the old value
// back.
class RecordingiTunes : public ModiTunes {
public:
    std::vector<uint32_t> updates;
    // Keeps the codes in order of arrival and imports nothing; the tests expect 3 from the check
    // for changes and 4 from the full re-import.
    void UpdateFromFile(uint32_t whereFrom) override { updates.push_back(whereFrom); }
};

class RackMenuCommands : public RackFixture {
public:
    std::unique_ptr<RackLibraryFakes> fakes;
    // Owned by the subsystems from SetUp on; kept here to read the recorded updates.
    RecordingiTunes* iTunes = nullptr;
    ModalRecorder boxes;

    void SetUp() override {
        RackFixture::SetUp();
        auto recording = std::make_unique<RecordingiTunes>();
        iTunes = recording.get();
        // Installed before the rack opens, so an update command reaches the recorder and not a
        // real import.
        Subsystems::Current().iTunes = std::move(recording);
        Open();
        // Needs the open rack, whose grid and sources list the fakes replace under the same names.
        fakes = std::make_unique<RackLibraryFakes>(*rack);
        // Without an active window no control would report the focus, and much of the enabling
        // depends on where the focus is.
        rack->activateWindow();
        QApplication::processEvents();
    }

    static Menu& Bar() { return *Menu::Instance(); }
    // Sends the item's shortcut to the widget with the focus, as the window system delivers a
    // key press.
    static void PressShortcutOf(const char* name, int index = MenuItem::kNoIndex) {
        // Uses the first key combination of the shortcut. A failed ASSERT here leaves this helper
        // but not the calling test, so the caller's own checks run on.
        const QKeySequence shortcut = Item(name, index).shortcut();
        ASSERT_FALSE(shortcut.isEmpty()) << name;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, shortcut[0].key(), shortcut[0].keyboardModifiers());
        // Lets focus changes and other queued effects of the command take place before the caller
        // looks at them.
        QApplication::processEvents();
    }
    void Focus(const QString& name, int index = ControlRegistry::kNoIndex) {
        Control(name, index).setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Confirms that the control took the focus, as a hidden or disabled one would not, and the
        // caller's expectations would then be about another situation.
        ASSERT_TRUE(Control(name, index).hasFocus()) << name.toStdString();
    }
    void SelectSource(LibrarySourceKind kind) {
        auto holder = std::make_shared<iPlaylistInfoHolder>();
        // The library has a kind and a name but no tracks or database, which is enough for
        // commands and captions that go by the kind.
        holder->Library = std::make_shared<iBaseLibrary>(kind, QStringLiteral("Source"));
        fakes->tree->holder = holder;
    }
};

TEST_F(RackMenuCommands, QuitWaitsForLoadingThenAsksOnce) {
    rack->Deck(3).props.LockedWhilstLoading = true;
    // True stops the quit and false lets it go on; the same holds for the two answers below.
    EXPECT_TRUE(rack->_FileQuit_Action()) << "a loading deck keeps the program running";
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
    // Refreshes the enabled states, which do not follow a change of the deck's lock by themselves.
    Bar().UpdateMenuItems();
    EXPECT_FALSE(Item("FileQuit").isEnabled());

    rack->Deck(3).props.LockedWhilstLoading = false;
    // The answers are used in order: Cancel for the first question, the action button for the
    // second.
    boxes.QueueAnswers({MessageDialogButton::Cancel, MessageDialogButton::Action});
    EXPECT_TRUE(rack->_FileQuit_Action()) << "Cancel";
    ASSERT_EQ(boxes.Dialogs().size(), 1);
    const MessageDialog& question = boxes.Dialogs()[0].dialog;
    EXPECT_EQ(question.icon, MessageDialog::Icon::Caution);
    EXPECT_EQ(question.title, QString());
    EXPECT_EQ(question.message, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_EQ(question.actionCaption, QStringLiteral("Quit"));
    EXPECT_EQ(question.cancelCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(rack->_FileQuit_Action()) << "Quit lets the program quit";
    EXPECT_EQ(boxes.Dialogs().size(), 2);

    // The window manager's close request is the same command.
    rack->Deck(3).props.LockedWhilstLoading = true;
    // While a deck loads, the close request is turned down without a question, so the count of
    // boxes stays at 2.
    rack->close();
    EXPECT_EQ(boxes.Dialogs().size(), 2);
    rack->Deck(3).props.LockedWhilstLoading = false;
    boxes.QueueAnswers({MessageDialogButton::Cancel});
    rack->close();
    EXPECT_EQ(boxes.Dialogs().size(), 3);
    EXPECT_TRUE(rack->isVisible());
}

TEST_F(RackMenuCommands, AColumnItemFlipsItsColumnAndATagOutsideTheTableIsIgnored) {
    MenuItem* column = Bar().InstallArrayMember(QStringLiteral("SongLibraryMenuItem"));
    ASSERT_NE(column, nullptr);
    const QList<bool> saved = ModPrefs::PrefsLibraryColumnShow;
    // Five columns give the valid tags 0 to 4.
    ModPrefs::PrefsLibraryColumnShow = QList<bool>(5, true);
    column->SetTag(3);
    column->SetChecked(true);
    ASSERT_TRUE(Choose("SongLibraryMenuItem", column->Index()));
    EXPECT_FALSE(ModPrefs::PrefsLibraryColumnShow[3]);
    EXPECT_FALSE(column->Checked());
    // A flipped column also has the grid build its columns again, once for each choice.
    EXPECT_EQ(fakes->grid->columnBuilds, 1);
    ASSERT_TRUE(Choose("SongLibraryMenuItem", column->Index()));
    EXPECT_TRUE(ModPrefs::PrefsLibraryColumnShow[3]);
    EXPECT_TRUE(column->Checked());
    EXPECT_EQ(fakes->grid->columnBuilds, 2);
    // Just below the table, just past its end and far beyond it. The item can still be chosen, but
    // neither the table nor the grid changes.
    for (const int tag : {-1, 5, 1000}) {
        column->SetTag(tag);
        ASSERT_TRUE(Choose("SongLibraryMenuItem", column->Index()));
    }
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnShow, QList<bool>(5, true));
    EXPECT_EQ(fakes->grid->columnBuilds, 2);
    // Removes the item that the test added to the menu, which is shared through Menu::Instance.
    column->Close();
    ModPrefs::PrefsLibraryColumnShow = saved;
}

TEST_F(RackMenuCommands, ViewItemsToggleEachDevice) {
    for (const int device : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(device);
        // Read first, so the test does not depend on how a device starts. Choosing the item twice
        // brings it back, which leaves the next device an unchanged rack.
        const bool minimised = Device(device).Minimised();
        ASSERT_TRUE(Choose("ViewDeviceMinimisedMenuItem", device));
        EXPECT_EQ(Device(device).Minimised(), !minimised);
        ASSERT_TRUE(Choose("ViewDeviceMinimisedMenuItem", device));
        EXPECT_EQ(Device(device).Minimised(), minimised);
        ASSERT_TRUE(Choose("ViewDeviceMenuItem", device));
        EXPECT_TRUE(Device(device).Hidden());
        // The check mark means shown, so it is the opposite of Hidden.
        EXPECT_FALSE(Item("ViewDeviceMenuItem", device).Checked());
        ASSERT_TRUE(Choose("ViewDeviceMenuItem", device));
        EXPECT_FALSE(Device(device).Hidden());
        EXPECT_TRUE(Item("ViewDeviceMenuItem", device).Checked());
    }
}

TEST_F(RackMenuCommands, SelectAllAndNoneGoToTheGridOrTheSearchFieldsText) {
    // Starts in the sources list because from there the command has to move the focus as well as
    // select.
    Focus(QStringLiteral("RackSourcesTreeView"));
    ASSERT_TRUE(Choose("EditSelectAllMenuItem"));
    EXPECT_TRUE(fakes->grid->hasFocus()) << "from the sources list the grid takes the focus";
    EXPECT_EQ(fakes->grid->selectAlls, 1);
    ASSERT_TRUE(Choose("EditSelectNoneMenuItem"));
    EXPECT_EQ(fakes->grid->selectNones, 1);

    auto& search = rack->Get<QLineEdit>(QStringLiteral("LibrarySearchNotifyingEditField"));
    Focus(QStringLiteral("LibrarySearchNotifyingEditField"));
    search.setText(QStringLiteral("drum"));
    // Clears any selection first, so the selected text found below can come only from the command.
    search.deselect();
    ASSERT_TRUE(Choose("EditSelectAllMenuItem")) << "the field's own command";
    EXPECT_EQ(search.selectedText(), QStringLiteral("drum"));
    ASSERT_TRUE(Choose("EditSelectNoneMenuItem"));
    EXPECT_EQ(search.selectedText(), QString());
    // The counts have not moved since the first part: with the search field focused, the commands
    // work on its text and leave the grid alone.
    EXPECT_EQ(fakes->grid->selectAlls, 1);
    EXPECT_EQ(fakes->grid->selectNones, 1);

    Focus(QStringLiteral("CDPlayer"), 2);
    EXPECT_FALSE(Choose("EditSelectAllMenuItem")) << "a deck has the focus";
    // Calls the handler directly, past the disabled item, to show that it checks the focus itself
    // too.
    EXPECT_FALSE(rack->_EditSelectAllMenuItem_Action());
    EXPECT_EQ(fakes->grid->selectAlls, 1);
}

TEST_F(RackMenuCommands, LoadAndAppendItemsServeTheirDeck) {
    Focus(QStringLiteral("RackLibraryDataGrid"));
    // A row is selected, but the sources list still has no holder, so the load starts and finds no
    // track.
    fakes->grid->selection = {2};
    ASSERT_TRUE(Choose("LoadSelectedTracksSubMenuItem", 2));
    // No source selected: no track, the deck unlocked.
    EXPECT_FALSE(rack->Deck(2).props.LockedWhilstLoading);
    fakes->grid->selection.clear();
    EXPECT_TRUE(rack->_AppendSelectedTracksSubMenuItem_Action(4)) << "nothing selected";
}

TEST_F(RackMenuCommands, UpdatesGoToTheSelectedDeviceLibraryOrElseITunes) {
    // No source is selected at this point, so this check and the re-import below both go to
    // iTunes.
    ASSERT_TRUE(Choose("CheckForiTunesChangesMenuItem"));
    ASSERT_TRUE(Choose("ReImportAllFromiTunesMenuItem"));
    SelectSource(LibrarySourceKind::iTunesLibraryFile);
    ASSERT_TRUE(Choose("CheckForiTunesChangesMenuItem"));
    // The codes of the three choices so far: check, re-import, and check again with the iTunes
    // library selected.
    EXPECT_EQ(iTunes->updates, (std::vector<uint32_t>{3, 4, 3}));
    // A device library has no song database here: its own import reports that, and the
    // iTunes library is left alone.
    SelectSource(LibrarySourceKind::iPod);
    ASSERT_TRUE(Choose("CheckForiTunesChangesMenuItem"));
    // Still three entries: the command for the device library did not reach the iTunes object.
    EXPECT_EQ(iTunes->updates.size(), 3U);
    rack->Deck(1).props.LockedWhilstLoading = true;
    // Calls the handler directly, so the refusal is its own and does not rest on the disabled
    // item.
    EXPECT_FALSE(rack->_ReImportAllFromiTunesMenuItem_Action());
    EXPECT_EQ(iTunes->updates.size(), 3U) << "nothing while a deck loads";
    rack->Deck(1).props.LockedWhilstLoading = false;
}

TEST_F(RackMenuCommands, SwitchItemsMoveTheFocusAndFullScreenToggles) {
    struct Case {
        const char* item;
        QString control;
        int index;
    };
    // Index -1 stands for a control without an index; the decks share one name and are told apart
    // by theirs.
    for (const Case& c : {Case{"SwitchToFindMenuItem", QStringLiteral("LibrarySearchNotifyingEditField"), -1},
                          Case{"SwitchToTracksListMenuItem", QStringLiteral("RackLibraryDataGrid"), -1},
                          Case{"SwitchToSourcesListMenuItem", QStringLiteral("RackSourcesTreeView"), -1},
                          Case{"SwitchToCurrentCDPlayerMenuItem", QStringLiteral("CDPlayer"), 1}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Choose(c.item));
        EXPECT_TRUE(Control(c.control, c.index).hasFocus());
    }
    const bool saved = ModPrefs::PrefsDisplayFullScreen;
    ASSERT_TRUE(Choose("FullScreenMenuItem"));
    EXPECT_TRUE(rack->isFullScreen());
    EXPECT_TRUE(ModPrefs::PrefsDisplayFullScreen);
    // The check mark is compared after the enabling has run, which brings it in line with the
    // window.
    Bar().UpdateMenuItems();
    EXPECT_TRUE(Item("FullScreenMenuItem").Checked());
    ASSERT_TRUE(Choose("FullScreenMenuItem"));
    EXPECT_FALSE(rack->isFullScreen());
    EXPECT_FALSE(ModPrefs::PrefsDisplayFullScreen);
    Bar().UpdateMenuItems();
    EXPECT_FALSE(Item("FullScreenMenuItem").Checked());
    ModPrefs::PrefsDisplayFullScreen = saved;
}

TEST_F(RackMenuCommands, ShortcutsSentToTheWindowRunTheirCommands) {
    struct Case {
        const char* item;
        QString focusedAfter;
        int index;
    };
    // Starts on deck 2 and ends with a shortcut that must land on deck 1, so a focus that just
    // went back to where it began would not pass.
    Focus(QStringLiteral("CDPlayer"), 2);
    for (const Case& c : {Case{"SwitchToFindMenuItem", QStringLiteral("LibrarySearchNotifyingEditField"), -1},
                          Case{"SwitchToTracksListMenuItem", QStringLiteral("RackLibraryDataGrid"), -1},
                          Case{"SwitchToSourcesListMenuItem", QStringLiteral("RackSourcesTreeView"), -1},
                          Case{"SwitchToCurrentCDPlayerMenuItem", QStringLiteral("CDPlayer"), 1}}) {
        SCOPED_TRACE(c.item);
        PressShortcutOf(c.item);
        EXPECT_TRUE(Control(c.focusedAfter, c.index).hasFocus());
    }

    Focus(QStringLiteral("RackSourcesTreeView"));
    PressShortcutOf("EditSelectAllMenuItem");
    EXPECT_EQ(fakes->grid->selectAlls, 1);
    // The next shortcut is sent to whichever widget has the focus, so it now starts from the grid.
    EXPECT_TRUE(fakes->grid->hasFocus());
    PressShortcutOf("EditSelectNoneMenuItem");
    EXPECT_EQ(fakes->grid->selectNones, 1);

    PressShortcutOf("CheckForiTunesChangesMenuItem");
    PressShortcutOf("ReImportAllFromiTunesMenuItem");
    EXPECT_EQ(iTunes->updates, (std::vector<uint32_t>{3, 4}));

    // A deck's append item: the selected row joins the playing deck's list.
    const KernelLockForTests kernelLock;
    // Two tracks, of which track 1 goes on the deck and track 2 is the row to append.
    auto rows = std::make_shared<InMemoryTrackRows>();
    for (uint32_t id : {1, 2}) {
        TrackRow row;
        row.title = QStringLiteral("Track %1").arg(id);
        row.durationMilliseconds = 60000;
        rows->Put(id, row);
    }
    auto holder = std::make_shared<iPlaylistInfoHolder>();
    holder->Library =
        std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("Library"), rows);
    fakes->tree->holder = holder;
    auto list = std::make_shared<CDPlayerPlaylist>();
    list->Tracks.push_back(CDPlayerTrack::Create(1, holder->Library));
    list->CurrentTrackIndex = 1;
    rack->Deck(3).props.myPlaylist = list;
    // A playing deck keeps its list and gets the row added, so `list` can be checked directly
    // afterwards.
    rack->Deck(3).props.IsPlaying = true;
    fakes->grid->selection = {2};
    PressShortcutOf("AppendSelectedTracksSubMenuItem", 3);
    // Entry 0, track 1 and the appended track 2.
    ASSERT_EQ(list->Tracks.size(), 3U);
    EXPECT_EQ(list->Tracks[2]->UniqueID, 2U);
    // Stops the deck again, so the full screen and quit steps run with no deck playing.
    rack->Deck(3).props.IsPlaying = false;

    // Moves the focus off the grid. It stays on deck 1 to the end, where Select All has to be
    // disabled.
    Focus(QStringLiteral("CDPlayer"), 1);
    const bool fullScreen = ModPrefs::PrefsDisplayFullScreen;
    PressShortcutOf("FullScreenMenuItem");
    EXPECT_TRUE(rack->isFullScreen());
    PressShortcutOf("FullScreenMenuItem");
    EXPECT_FALSE(rack->isFullScreen());
    ModPrefs::PrefsDisplayFullScreen = fullScreen;

    boxes.QueueAnswers({MessageDialogButton::Cancel});
    PressShortcutOf("FileQuit");
    ASSERT_EQ(boxes.Dialogs().size(), 1);
    EXPECT_EQ(boxes.Dialogs()[0].dialog.message, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_TRUE(rack->isVisible()) << "Cancel keeps the program running";

    // A disabled item's shortcut does nothing: Select All with a deck focused.
    PressShortcutOf("EditSelectAllMenuItem");
    // The count is still that of the shortcut pressed earlier from the sources list.
    EXPECT_EQ(fakes->grid->selectAlls, 1);
}

// The rack window as the preferences windows reach it: follow-ups that do nothing.
class FollowUpsOnlyRackWindow : public RackWindow {
public:
    NoRackFollowUps followUps;
    void CreateAndShowRack() override {}
    void CloseRack() override {}
    // There is no rack window to hand out, so code that asks for one has to cope with null.
    QWidget* Rack() const override { return nullptr; }
    RackFollowUps& FollowUps() override { return followUps; }
};

TEST_F(RackMenuCommands, AboutAndBothPreferencesItemsShowTheirWindowModally) {
    Subsystems::Current().rackWindow = std::make_unique<FollowUpsOnlyRackWindow>();
    auto made = std::make_unique<AppPreferenceWindows>();
    // Stays valid after the move below, because moving a unique_ptr passes on the ownership and
    // leaves the object where it is.
    AppPreferenceWindows& windows = *made;
    Subsystems::Current().preferenceWindows = std::move(made);
    QStringList shown;
    // Answers in place of a user: the function runs while a window is up, notes what it shows and
    // closes it. Without an answer a modal window would keep the test waiting.
    boxes.SetWindowAnswer([&shown](QDialog& window) {
        if (auto* output = dynamic_cast<OutputPreferencesWindow*>(&window)) {
            const bool hidden =
                output->Controls().Get<QPushButton>(QStringLiteral("CancelButton")).isHidden();
            shown << QStringLiteral("output, Cancel %1").arg(hidden ? "hidden" : "shown");
        } else if (const auto* general = dynamic_cast<MacGeneralPreferencesWindow*>(&window)) {
            auto& display = dynamic_cast<GeneralPrefsPane&>(general->Pane(0));
            // Reads the text from the open window, so it shows whether the preference was loaded
            // on opening.
            shown << QStringLiteral("general, library text %1")
                         .arg(display.Controls()
                                  .Get<QComboBox>(QStringLiteral("DisplayFontSizeSongLibraryPopupMenu"))
                                  .currentText());
        } else {
            // A window of neither preferences class is noted by its class name, as the About
            // window is.
            shown << QString::fromUtf8(window.metaObject()->className());
        }
        // Each window closes as if cancelled.
        return int(QDialog::Rejected);
    });

    // Before start-up made the preferences windows their items show nothing.
    EXPECT_FALSE(rack->_OutputPreferencesMenuItem_Action());
    EXPECT_FALSE(rack->_GeneralPreferencesMenuItem_Action());
    EXPECT_TRUE(shown.isEmpty());

    windows.CreateOutputPreferencesWindow();
    windows.CreateGeneralPreferencesWindowIfNone();
    // Hidden on purpose: the expected "Cancel shown" proves that the menu command makes the button
    // visible again.
    windows.myOutputPreferencesWindow()->SetCancelButtonVisible(false);
    const int fontSize = ModPrefs::PrefsDisplayFontSizeSongLibrary;
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 13; // loaded into the window as it opens

    ASSERT_TRUE(Choose("AboutMenuItem"));
    // The handler called directly shows the window as well, which accounts for the second
    // "AboutWindow" in the list.
    EXPECT_FALSE(rack->_AboutMenuItem_Action());
    ASSERT_TRUE(Choose("OutputPreferencesMenuItem"));
    // A shortcut is sent to the widget with the focus, so a known one is set after the windows
    // have closed.
    Focus(QStringLiteral("CDPlayer"), 1);
    PressShortcutOf("GeneralPreferencesMenuItem");
    PressShortcutOf("OutputPreferencesMenuItem");
    // In order: the About item, its handler, the output item, and the shortcuts of the general and
    // the output preferences.
    EXPECT_EQ(shown, QStringList({"AboutWindow", "AboutWindow", "output, Cancel shown",
                                  "general, library text 13 px", "output, Cancel shown"}));
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
    ModPrefs::PrefsDisplayFontSizeSongLibrary = fontSize;
}

// --- Enabling ----------------------------------------------------------------------------

// The items the enabling may enable, with their indexes.
const std::vector<std::pair<const char*, int>>& Governed() {
    // Built once, on the first call. The 15 single items, two for each of 4 decks and two for each
    // of 5 devices make 33. An item left out here is not looked at by the enabling test.
    static const std::vector<std::pair<const char*, int>> items = [] {
        std::vector<std::pair<const char*, int>> all{{"AboutMenuItem", -1},
                                                     {"GeneralPreferencesMenuItem", -1},
                                                     {"OutputPreferencesMenuItem", -1},
                                                     {"EditSelectAllMenuItem", -1},
                                                     {"EditSelectNoneMenuItem", -1},
                                                     {"SwitchToFindMenuItem", -1},
                                                     {"SwitchToSourcesListMenuItem", -1},
                                                     {"SwitchToTracksListMenuItem", -1},
                                                     {"SwitchToCurrentCDPlayerMenuItem", -1},
                                                     {"CheckForiTunesChangesMenuItem", -1},
                                                     {"ReImportAllFromiTunesMenuItem", -1},
                                                     {"LoadSelectedTracksMenuItem", -1},
                                                     {"AppendSelectedTracksMenuItem", -1},
                                                     {"FileQuit", -1},
                                                     {"FullScreenMenuItem", -1}};
        for (int deck = 1; deck <= 4; ++deck) {
            all.emplace_back("LoadSelectedTracksSubMenuItem", deck);
            all.emplace_back("AppendSelectedTracksSubMenuItem", deck);
        }
        for (int device = 1; device <= 5; ++device) {
            all.emplace_back("ViewDeviceMenuItem", device);
            all.emplace_back("ViewDeviceMinimisedMenuItem", device);
        }
        return all;
    }();
    return items;
}

// Gives the spelling used in the expected sets: index 3 of ViewDeviceMenuItem becomes
// "ViewDeviceMenuItem 3", and a negative index leaves the bare name.
std::string Key(const char* name, int index) {
    return index < 0 ? std::string(name) : std::string(name) + " " + std::to_string(index);
}

TEST_F(RackMenuCommands, EnablingFollowsTheSituation) {
    // The 21 items that are enabled with the focus on a deck, nothing selected and no deck busy.
    // The cases below add to this set or take from it.
    const std::set<std::string> always{"AboutMenuItem",
                                       "GeneralPreferencesMenuItem",
                                       "OutputPreferencesMenuItem",
                                       "SwitchToFindMenuItem",
                                       "SwitchToSourcesListMenuItem",
                                       "SwitchToTracksListMenuItem",
                                       "SwitchToCurrentCDPlayerMenuItem",
                                       "CheckForiTunesChangesMenuItem",
                                       "ReImportAllFromiTunesMenuItem",
                                       "FileQuit",
                                       "FullScreenMenuItem",
                                       "ViewDeviceMenuItem 1",
                                       "ViewDeviceMenuItem 2",
                                       "ViewDeviceMenuItem 3",
                                       "ViewDeviceMenuItem 4",
                                       "ViewDeviceMenuItem 5",
                                       "ViewDeviceMinimisedMenuItem 1",
                                       "ViewDeviceMinimisedMenuItem 2",
                                       "ViewDeviceMinimisedMenuItem 3",
                                       "ViewDeviceMinimisedMenuItem 4",
                                       "ViewDeviceMinimisedMenuItem 5"};
    // The other 12 items. Together with the set above they make up the whole table of 33.
    const std::set<std::string> gridItems{"EditSelectAllMenuItem",
                                          "EditSelectNoneMenuItem",
                                          "LoadSelectedTracksMenuItem",
                                          "AppendSelectedTracksMenuItem",
                                          "LoadSelectedTracksSubMenuItem 1",
                                          "LoadSelectedTracksSubMenuItem 2",
                                          "LoadSelectedTracksSubMenuItem 3",
                                          "LoadSelectedTracksSubMenuItem 4",
                                          "AppendSelectedTracksSubMenuItem 1",
                                          "AppendSelectedTracksSubMenuItem 2",
                                          "AppendSelectedTracksSubMenuItem 3",
                                          "AppendSelectedTracksSubMenuItem 4"};
    // Takes the first set by value, so the named sets stay as they are and can be used in several
    // cases.
    const auto with = [](std::set<std::string> set, const std::set<std::string>& more) {
        set.insert(more.begin(), more.end());
        return set;
    };
    // Erasing a name that is not in the set does nothing, so a misspelt item here shows up as a
    // failed comparison, not as an error.
    const auto without = [](std::set<std::string> set, const std::set<std::string>& less) {
        for (const std::string& item : less)
            set.erase(item);
        return set;
    };
    // The two edit items go by other conditions than the load items: they are also enabled from
    // the sources list, from an empty grid and from a search field with selected text.
    const std::set<std::string> selectItems{"EditSelectAllMenuItem", "EditSelectNoneMenuItem"};
    const std::set<std::string> gridFocused = with(always, gridItems);

    struct Case {
        const char* name;
        // Runs just before the enabling and captures the fixture by reference, so it changes the
        // live rack, its decks and the fakes.
        std::function<void()> arrange;
        std::set<std::string> enabled;
        bool device = false; // the update items name the iPod
    };
    // Cases that set no focus of their own rely on the clean-up of the case before, which leaves
    // it on deck 1; they therefore expect neither edit nor load items. A new first case would have
    // to set its focus itself.
    const std::vector<Case> cases{
        {"focus in the empty search field", [&] { Focus(QStringLiteral("LibrarySearchNotifyingEditField")); },
         always},
        {"search words selected",
         [&] {
             Focus(QStringLiteral("LibrarySearchNotifyingEditField"));
             auto& search = rack->Get<QLineEdit>(QStringLiteral("LibrarySearchNotifyingEditField"));
             // The clean-up does not empty the field, so the case of the empty search field has to
             // stay ahead of this one.
             search.setText(QStringLiteral("drum"));
             search.selectAll();
         },
         with(always, selectItems)}, // the field's own Select All and None
        {"focus in the sources list", [&] { Focus(QStringLiteral("RackSourcesTreeView")); },
         with(always, selectItems)},
        {"grid focused without rows", [&] { Focus(QStringLiteral("RackLibraryDataGrid")); },
         with(always, selectItems)},
        {"grid focused with rows",
         [&] {
             // The one difference from the case before is the selected row, and it is what enables
             // the load and append items.
             fakes->grid->selection = {1};
             Focus(QStringLiteral("RackLibraryDataGrid"));
         },
         gridFocused},
        {"deck 1 playing",
         [&] {
             fakes->grid->selection = {1};
             // A playing deck refuses a load but accepts an append, so of its own two items only
             // the load item is taken out. The view items of device 1 go as well.
             rack->Deck(1).props.IsPlaying = true;
             Focus(QStringLiteral("RackLibraryDataGrid"));
         },
         without(gridFocused, {"LoadSelectedTracksSubMenuItem 1", "ViewDeviceMenuItem 1",
                               "ViewDeviceMinimisedMenuItem 1"})},
        {"deck 2 stuttering",
         [&] {
             fakes->grid->selection = {1};
             // Stuttering blocks the view items of device 1 as playing does, but leaves the load
             // item of deck 2 enabled.
             rack->Deck(2).props.IsStuttering = true;
             Focus(QStringLiteral("RackLibraryDataGrid"));
         },
         without(gridFocused, {"ViewDeviceMenuItem 1", "ViewDeviceMinimisedMenuItem 1"})},
        {"deck 3 loading",
         [&] {
             fakes->grid->selection = {1};
             // The loading deck loses both its load and its append item, and quitting and library
             // updates are held back; the other decks can still be loaded.
             rack->Deck(3).props.LockedWhilstLoading = true;
             Focus(QStringLiteral("RackLibraryDataGrid"));
         },
         without(gridFocused, {"FileQuit", "CheckForiTunesChangesMenuItem", "ReImportAllFromiTunesMenuItem",
                               "LoadSelectedTracksSubMenuItem 3", "AppendSelectedTracksSubMenuItem 3"})},
        {"output mode 2", [&] { environment->usesInternalMixer = false; },
         without(always, {"ViewDeviceMenuItem 4", "ViewDeviceMenuItem 5", "ViewDeviceMinimisedMenuItem 4",
                          "ViewDeviceMinimisedMenuItem 5"})},
        {"library hidden", [&] { Device(2).Hide(); },
         without(always, {"SwitchToFindMenuItem", "SwitchToSourcesListMenuItem", "SwitchToTracksListMenuItem",
                          "ViewDeviceMinimisedMenuItem 2"})},
        {"an iPhone playlist selected", [&] { SelectSource(LibrarySourceKind::iPhone); }, always, true},
        {"an empty sources list",
         [&] {
             SelectSource(LibrarySourceKind::iPhone);
             // The holder still names an iPhone, but without root nodes the update items must
             // speak of iTunes.
             fakes->tree->roots = 0;
         },
         always},
        {"full screen", [&] { rack->SetIsFullScreen(true); }, always},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Brings the items up to date with the situation just arranged; everything below reads the
        // result.
        Bar().UpdateMenuItems();
        std::set<std::string> enabled;
        for (const auto& [name, index] : Governed())
            if (Item(name, index).isEnabled())
                enabled.insert(Key(name, index));
        // Compares whole sets, so an item enabled by mistake fails the test just as a missing one
        // does.
        EXPECT_EQ(enabled, c.enabled);
        // The caption says iPod for the iPhone source too.
        EXPECT_EQ(Item("CheckForiTunesChangesMenuItem").text(),
                  c.device ? QStringLiteral("Check for iPod changes")
                           : QStringLiteral("Check for iTunes changes"));
        EXPECT_EQ(Item("ReImportAllFromiTunesMenuItem").text(),
                  c.device ? QStringLiteral("Re-import all from iPod")
                           : QStringLiteral("Re-import all from iTunes"));
        EXPECT_EQ(Item("FullScreenMenuItem").Checked(), rack->isFullScreen());
        // Checks one direction: a visible device must be ticked. A hidden one is passed over here,
        // as its tick is covered by the test of the view items.
        for (int device = 1; device <= 5; ++device) {
            if (!Device(device).Hidden()) {
                EXPECT_TRUE(Item("ViewDeviceMenuItem", device).Checked()) << device;
            }
        }
        // Undo the situation.
        fakes->grid->selection.clear();
        // Back to no selected source, which is also how the fixture starts.
        fakes->tree->holder = nullptr;
        fakes->tree->roots = 1;
        // Ends the output mode case, which would otherwise keep the items of devices 4 and 5
        // disabled in the cases after it.
        environment->usesInternalMixer = true;
        // Resets all the decks and not just the one used, so no case needs to say which deck it
        // touched.
        for (int deck = 1; deck <= 4; ++deck) {
            rack->Deck(deck).props.IsPlaying = false;
            rack->Deck(deck).props.IsStuttering = false;
            rack->Deck(deck).props.LockedWhilstLoading = false;
        }
        // Device 2 is the one device that a case hides, so it is the one to bring back.
        Device(2).Show();
        rack->SetIsFullScreen(false);
        // Comes last, when the window is back to its normal state, and gives the next case its
        // starting focus.
        Focus(QStringLiteral("CDPlayer"), 1);
    }
}

TEST_F(RackMenuCommands, AShortcutWorksOnlyOnceTheEnablingAllowedIt) {
    // The row is there from the start, so the focus alone decides whether the item is enabled.
    fakes->grid->selection = {1};
    Focus(QStringLiteral("CDPlayer"), 1);
    Bar().UpdateMenuItems();
    MenuItem& load = Item("LoadSelectedTracksSubMenuItem", 2);
    EXPECT_FALSE(load.isEnabled());
    // Triggering a disabled action does nothing in Qt, so the command is not run and the deck
    // stays unlocked.
    load.trigger();
    EXPECT_FALSE(rack->Deck(2).props.LockedWhilstLoading);
    // The grid now has both the focus and a row, yet the item keeps its old state, as nothing has
    // worked it out anew.
    Focus(QStringLiteral("RackLibraryDataGrid"));
    EXPECT_FALSE(load.isEnabled()) << "until the enabling runs again";
    Bar().UpdateMenuItems();
    EXPECT_TRUE(load.isEnabled());
}

} // namespace
