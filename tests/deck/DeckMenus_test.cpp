// A deck's contextual menus through the modal host: the track menu (its items, opening it
// from the title line, loading the entry chosen, its failure box) and the start-point menu.
#include "controls/popup/HCMenu.h"
#include "deck/DeckLoadingFixture.h"
#include "deck/ModConMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>

namespace {

using namespace deckloading;

// The library grid: records the rows it was asked to redraw.
class RecordingGrid : public QObject, public RackLibraryGrid {
public:
    // One line for each call, as the row's id and the three flags as 0 or 1: "7 0 0 1" is row 7
    // with only its start point to redraw.
    QStringList updates;
    void UpdateCalculatedValues(uint32_t uniqueID, bool autoGain, bool bpm, bool startPoint) override {
        updates << QStringLiteral("%1 %2 %3 %4").arg(uniqueID).arg(autoGain).arg(bpm).arg(startPoint);
    }
};

// The menu preferences, put back afterwards.
struct MenuPreferences {
    // The member initialisers below run before this body, so the old font size is already saved
    // when 12 is set.
    MenuPreferences() { ModPrefs::PrefsDisplayFontSizeSongLoadMenus = 12; }
    ~MenuPreferences() {
        ModPrefs::PrefsDisplayFontSizeSongLoadMenus = fontSize;
        ModPrefs::PrefsSongLibraryiTunesSaveStartPoint = iTunes;
        ModPrefs::PrefsSongLibraryiPodsSaveStartPoint = iPods;
    }
    int fontSize = ModPrefs::PrefsDisplayFontSizeSongLoadMenus;
    bool iTunes = ModPrefs::PrefsSongLibraryiTunesSaveStartPoint;
    bool iPods = ModPrefs::PrefsSongLibraryiPodsSaveStartPoint;
};

struct DeckMenus : DeckOnTestRack {
    // Puts the grid among the rack's controls under the name the code looks it up by; without this
    // its redraws could not be recorded.
    DeckMenus() { rack.Controls().Add(grid, QStringLiteral("RackLibraryDataGrid")); }
    // Answers the next popup menus with item `index` (-1: dismissed) and keeps what they showed.
    void ChooseItem(int index) {
        // The lambda keeps its own copy of index and stays in force for later menus until
        // ChooseItem is called again. It clears the lists first, so they describe the latest menu
        // and not a sum of several.
        modal.SetPopupMenuAnswer([this, index](QMenu& menu, const QPoint&, QAction*) -> QAction* {
            shown.clear();
            enabled.clear();
            for (const QAction* action : menu.actions()) {
                shown << action->text();
                enabled << action->isEnabled();
            }
            fontPixels = menu.font().pixelSize();
            // value returns a null pointer for an index beyond the last item, so asking for an
            // item that is not there counts as a dismissal too.
            return index >= 0 ? menu.actions().value(index) : nullptr;
        });
    }

    MenuPreferences menuPreferences;
    RecordingGrid grid;
    ModalRecorder modal;
    QStringList shown;
    QList<bool> enabled;
    int fontPixels = 0;
};

TEST(TrackMenuItems, TextsAsTheMenuListsThem) {
    struct Case {
        int position;
        const char* artist;
        const char* title;
        float bpm;
        const char* item;
    };
    // The BPM is tested before it is rounded: 0 and -1 leave it out, while 0.4 shows as 0 bpm.
    // Numbers are padded to two digits and grow freely beyond that. Text that is empty or all
    // spaces gets the unknown name. A hyphen becomes an en dash only as the very first character,
    // so " -A" keeps its hyphen.
    const Case cases[] = {
        {7, "A", "T", 127.6f, "07: A: T (128 bpm)"},
        {7, "A", "T", 0, "07: A: T"},
        {7, "A", "T", -1, "07: A: T"},
        {1, "A", "T", 0.4f, "01: A: T (0 bpm)"},
        {12, "A", "T", 0, "12: A: T"},
        {100, "A", "T", 0, "100: A: T"},
        {1800, "A", "T", 0, "1800: A: T"},
        {1, "", "", 0, "01: [Unknown Artist]: [Unknown Track Name]"},
        {1, "   ", "T", 0, "01: [Unknown Artist]: T"},
        {1, "-", "-Intro", 0, "01: \u2013: \u2013Intro"},
        {1, " -A", "T", 0, "01:  -A: T"},
    };
    // The literals hold the en dash as UTF-8 bytes, so both the inputs and the expected text are
    // read with fromUtf8.
    for (const Case& c : cases)
        EXPECT_EQ(ModConMenus::TrackMenuItemText(c.position, QString::fromUtf8(c.artist),
                                                 QString::fromUtf8(c.title), c.bpm),
                  QString::fromUtf8(c.item));
}

TEST_F(DeckMenus, TheMenuListsAtMost1800EntriesInTheChosenFontSize) {
    // 2500 entries are well over the limit, so the last item must be entry 1800 and the other 700
    // are left out without a message.
    Load(1, 2500, 1, 0, 215, 120, QStringLiteral("Artist"), QStringLiteral("Title"));
    ChooseItem(-1);
    rack.DisplaySelectTrackFromPlaylistContextualMenu(1);
    EXPECT_EQ(rack.lastContextualMenuIndex, 1);
    ASSERT_EQ(shown.size(), ModConMenus::kMaxTrackMenuItems);
    EXPECT_EQ(shown.first(), QStringLiteral("01: Artist: Title (120 bpm)"));
    EXPECT_EQ(shown.last(), QStringLiteral("1800: Artist: Title (120 bpm)"));
    EXPECT_EQ(enabled.count(false), 0);
    // The size comes from MenuPreferences, which sets 12, and is applied in pixels and not in
    // points.
    EXPECT_EQ(fontPixels, 12);
}

TEST_F(DeckMenus, TheTitleLineOpensTheMenuOnlyWhileNoDeckLoads) {
    Load(2, 3, 1, 0);
    ChooseItem(-1);
    // The lock of any deck blocks the menus of all: deck 4 is loading, and the menu of deck 2 does
    // not open although deck 2 itself is ready.
    rack.Deck(4).props.LockedWhilstLoading = true;
    EXPECT_FALSE(rack.TitleLine(2).Event_MouseDown(5, 5)) << "deck 4 loads";
    EXPECT_EQ(modal.PopupMenus(), 0);
    rack.Deck(4).props.LockedWhilstLoading = false;
    EXPECT_FALSE(rack.TitleLine(3).Event_MouseDown(5, 5)) << "deck 3 has no track";
    EXPECT_EQ(modal.PopupMenus(), 0);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The calls above go straight to the handler. This one sends a real Qt press, which shows that
    // the widget passes its mouse events on to that handler.
    QCoreApplication::sendEvent(&rack.TitleLine(2), &press);
    EXPECT_EQ(modal.PopupMenus(), 1);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(rack.lastContextualMenuIndex, 2);

    // The title line outlives the closed rack, so a late click can still reach it and must return
    // without using the rack.
    rack.Close();
    EXPECT_FALSE(rack.TitleLine(2).Event_MouseDown(5, 5)) << "no rack";
}

TEST_F(DeckMenus, AChoiceThatCannotLoadShowsTheTitleAsStoredAndUnlocks) {
    // The fixture's tracks name a file that does not exist.
    Load(1, 7, 1, 0, 215, 0, QStringLiteral("A"), QStringLiteral("-Intro"));
    // Menu items count from 0 and entries from 1, so item 6 is entry 7.
    ChooseItem(6);
    rack.DisplaySelectTrackFromPlaylistContextualMenu(1);
    // The en dash belongs to the menu item alone. The failure box below names the same track with
    // the plain hyphen it is stored with.
    EXPECT_EQ(shown.value(6), QStringLiteral("07: A: \u2013Intro"));
    // The chosen deck and entry are kept in shared variables, because the later steps of the load
    // take no arguments and read them from there.
    EXPECT_EQ(ModConMenus::TrackConMenuAction_ChIndex, 1);
    EXPECT_EQ(ModConMenus::TrackConMenuAction_PotentialNewTrackIndex, 7);
    ASSERT_EQ(modal.Messages().size(), 1);
    EXPECT_EQ(modal.Messages()[0],
              QStringLiteral("Unable to load track 7, \"-Intro\".\rPlease check that the file "
                             "exists, and is not in use by another application."));
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);

    // A list that is gone by the time the failure comes names no title.
    Deck().props.myPlaylist.reset();
    // Set by hand, since the first failure has already unlocked the deck; otherwise the unlock
    // checked below would prove nothing.
    Deck().props.LockedWhilstLoading = true;
    // Uses the deck and entry remembered from the choice above. The number 7 therefore still
    // appears in the text, while the title, which has to be looked up in the list, is empty.
    ModConMenus::TrackConMenuAction_Part2Failed();
    EXPECT_EQ(modal.Messages().value(1),
              QStringLiteral("Unable to load track 7, \"\".\rPlease check that the file "
                             "exists, and is not in use by another application."));
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
}

struct DeckMenuLoads : DeckLoading {
    MenuPreferences menuPreferences;
};

TEST_F(DeckMenuLoads, AChoiceLoadsThatEntry) {
    Deck().props.myPlaylist->Tracks.resize(4); // entries 1-3
    ASSERT_TRUE(LoadAsADrop(1));
    // Item 2 is the third in the menu and so entry 3, the last one left after the resize.
    boxes.SetPopupMenuAnswer([](QMenu& menu, const QPoint&, QAction*) { return menu.actions().value(2); });
    rack.DisplaySelectTrackFromPlaylistContextualMenu(1);
    // The menu call returns as soon as the load has started, so the lock and the follow-up method
    // are checked before the event loop runs.
    EXPECT_TRUE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(Deck().props.LoadNewTrack_FollowupMethod, 2);
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 3);
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckMenus, TheStartPointMenuIsDisabledWhilePlaying) {
    const std::shared_ptr<CDPlayerTrack> track = Load(1, 1, 1, 12.345);
    Deck().props.IsPlaying = true;
    // Answers with the disabled item all the same. No question may follow and the start point must
    // stay at 1.5.
    ChooseItem(0);
    rack.DisplaySetStartTimeContextualMenu(1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Set as default StartPoint")});
    EXPECT_EQ(enabled, QList<bool>{false});
    EXPECT_TRUE(modal.Dialogs().isEmpty()) << "nothing was chosen";
    EXPECT_TRUE(grid.updates.isEmpty());
    EXPECT_FLOAT_EQ(track->StartPoint(), 1.5f);
}

TEST_F(DeckMenus, CancelChangesNothing) {
    const std::shared_ptr<CDPlayerTrack> track = Load(1, 1, 1, 12.345);
    Deck().props.IsCued = true;
    // The queued answer is given to the next question, so it has to be in place before the menu is
    // opened.
    modal.QueueAnswers({MessageDialogButton::Cancel});
    ChooseItem(0);
    rack.DisplaySetStartTimeContextualMenu(1);
    ASSERT_EQ(modal.Dialogs().size(), 1);
    const MessageDialog& asked = modal.Dialogs()[0].dialog;
    EXPECT_EQ(asked.icon, MessageDialog::Icon::Caution);
    EXPECT_EQ(asked.title, QString());
    EXPECT_EQ(asked.message, QStringLiteral("Are you sure you want to set this point to be the new default "
                                            "StartPoint for this track?"));
    EXPECT_EQ(asked.actionCaption, QStringLiteral("Set StartPoint"));
    EXPECT_EQ(asked.cancelCaption, QStringLiteral("Cancel"));
    EXPECT_FLOAT_EQ(track->StartPoint(), 1.5f);
    // The library row holds milliseconds, so the 1.5 seconds of the track are 1500 here. Track,
    // row, grid and mark are all checked, because a confirmed choice would change each of them.
    EXPECT_EQ(library.rows->ReadTrack(track->UniqueID)->startPointMilliseconds, 1500);
    EXPECT_TRUE(grid.updates.isEmpty());
    EXPECT_FALSE(track->StartPointIsDirty);
}

TEST_F(DeckMenus, ConfirmingStoresThePositionAndMarksItByLibraryAndPreference) {
    struct Case {
        LibrarySourceKind kind;
        bool iTunesPreference;
        bool iPodsPreference;
        bool marked;
    };
    // The position is stored in every case; the mark alone differs. A library file follows the
    // iTunes preference, an iPod or iPhone follows the iPods one, and a dropped XML file is not
    // marked even with both on.
    const Case cases[] = {
        {LibrarySourceKind::iTunesLibraryFile, true, false, true},
        {LibrarySourceKind::iTunesLibraryFile, false, true, false},
        {LibrarySourceKind::iPod, false, true, true},
        {LibrarySourceKind::iPhone, false, true, true},
        {LibrarySourceKind::iPod, true, false, false},
        {LibrarySourceKind::DroppediTunesXML, true, true, false},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure text: the kind times 100, then one digit
        // for each preference. An ending of 10 means iTunes on and iPods off.
        SCOPED_TRACE(int(c.kind) * 100 + c.iTunesPreference * 10 + c.iPodsPreference);
        ModPrefs::PrefsSongLibraryiTunesSaveStartPoint = c.iTunesPreference;
        ModPrefs::PrefsSongLibraryiPodsSaveStartPoint = c.iPodsPreference;
        // A new library for each case, so the row starts from its original value and the mark of
        // an earlier case cannot be taken for this one's.
        decktracks::LibraryWithOneRow source(c.kind);
        auto list = std::make_shared<CDPlayerPlaylist>();
        list->Tracks.push_back(CDPlayerTrack::Create(decktracks::kUniqueID, source.library));
        list->CurrentTrackIndex = 1;
        Deck().props.myPlaylist = list;
        Deck().props.IsCued = true;
        env->position[1] = 12.345;
        grid.updates.clear();
        // No answer is queued for the question, and the recorder then confirms it, as the stored
        // value below shows.
        ChooseItem(0);
        rack.DisplaySetStartTimeContextualMenu(1);
        const CDPlayerTrack& track = *list->Tracks[1];
        // The deck's position of 12.345 seconds is stored as 12345 milliseconds.
        EXPECT_EQ(source.rows->ReadTrack(decktracks::kUniqueID)->startPointMilliseconds, 12345);
        EXPECT_EQ(grid.updates, QStringList{QStringLiteral("7 0 0 1")});
        EXPECT_EQ(track.StartPointIsDirty, c.marked);
    }
    EXPECT_EQ(modal.Messages().filter(QStringLiteral("Unable")).size(), 0);
}

TEST_F(DeckMenus, WithoutACurrentTrackOrAWriteTheStartPointCannotBeSet) {
    Deck().props.IsPaused = true;
    ChooseItem(0);
    rack.DisplaySetStartTimeContextualMenu(1);
    // Message 0 is the question and message 1 the failure. The question is thus asked before the
    // code finds that the deck has no track.
    EXPECT_EQ(modal.Messages().value(1), QStringLiteral("Unable to set default StartPoint")) << "no track";

    // A position that is not a number cannot be stored as milliseconds, so the write is refused
    // although the deck has a track.
    const std::shared_ptr<CDPlayerTrack> track = Load(1, 1, 1, std::nan(""));
    Deck().props.IsStuttering = true;
    rack.DisplaySetStartTimeContextualMenu(1);
    // The second attempt adds its own question and failure, which makes this message number 3.
    EXPECT_EQ(modal.Messages().value(3), QStringLiteral("Unable to set default StartPoint"))
        << "refused write";
    EXPECT_TRUE(grid.updates.isEmpty());
    EXPECT_FALSE(track->StartPointIsDirty);
}

} // namespace
