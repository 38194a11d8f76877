// The Library menu's loading of the grid's selected rows onto a deck, on the real rack with
// a grid and sources list of the test's own over an in-memory library whose tracks' files
// do not exist (a replaced list's load of track 1 then ends in the deck's error box).
#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "core/ModalRecorder.h"
#include "library/InMemoryTrackRows.h"
#include "library/sources/iBaseLibrary.h"
#include "rack/RackFixture.h"
#include "rack/RackLibraryFakes.h"
#include "support/qt/KernelLockForTests.h"
#include "support/qt/iTunesHelperStub.h"

#include <QDir>

namespace {

// Checks what loading or appending the selected rows does to a deck's list, lock and times, by
// calling the rack's method directly. The fixture puts thirty tracks in memory, installs an
// environment that counts calls to TaskAllChannels, opens the rack and then swaps in the fake grid
// and sources list. A test gives a deck a list, sets the fake grid's selection, calls the method
// and compares the list with the expected UniqueIDs. The count is read through a plain pointer
// into the installed environment, so it is usable only until TearDown resets that.
class TaskCountingAmbiro : public AMB_Base {
public:
    TaskCountingAmbiro() : AMB_Base(false) {}
    void TaskAllChannels() override { ++tasks; }
    int tasks = 0;
};

// Has to cover the highest row that a test selects, which is 25.
constexpr int kTracks = 30;

class LoadSelectedTracks : public RackFixture {
public:
    KernelLockForTests kernelLock;
    std::shared_ptr<InMemoryTrackRows> rows = std::make_shared<InMemoryTrackRows>();
    std::shared_ptr<iBaseLibrary> library =
        std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("Library"), rows);
    // Owned by ModAmbiro::Ambiro; it dangles once TearDown has reset that.
    TaskCountingAmbiro* ambiro = nullptr;
    std::unique_ptr<RackLibraryFakes> fakes;
    ModalRecorder boxes;

    void SetUp() override {
        RackFixture::SetUp();
        for (uint32_t id = 1; id <= kTracks; ++id) {
            TrackRow row;
            row.title = QStringLiteral("Track %1").arg(id);
            row.durationMilliseconds = 60000;
            row.location = QStringLiteral("file:///nowhere/track%1.mp3").arg(id);
            // Pads the id to two digits behind the zeros: id 5 becomes 0000000000000005, which the
            // start point test looks for in the helper's arguments.
            row.persistentID = QStringLiteral("00000000000000%1").arg(id, 2, 10, QLatin1Char('0'));
            rows->Put(id, row);
        }
        auto counting = std::make_unique<TaskCountingAmbiro>();
        ambiro = counting.get();
        // Installed before the rack opens, so the rack works with the counting environment from
        // its first use of it.
        ModAmbiro::Ambiro = std::move(counting);
        Open();
        // The fakes take the parent, place and name of controls that exist only once the rack is
        // open.
        fakes = std::make_unique<RackLibraryFakes>(*rack);
        auto holder = std::make_shared<iPlaylistInfoHolder>();
        // One holder with the library serves the whole fixture; a test that needs no selected
        // source takes it out and puts it back.
        holder->Library = library;
        fakes->tree->holder = holder;
    }

    void TearDown() override {
        RackFixture::TearDown();
        ModAmbiro::Ambiro.reset();
    }

    DeckProperties& Props(int deck) { return rack->Deck(deck).props; }
    // Gives the deck a list of these tracks, `current` current.
    std::shared_ptr<CDPlayerPlaylist> GiveList(int deck, const std::vector<uint32_t>& ids, int current) {
        // A new list already holds its entry 0, so the pushed tracks start at index 1 and
        // `current` counts from 1: ids {5, 6} with current 1 make track 5 the current one.
        auto list = std::make_shared<CDPlayerPlaylist>();
        for (uint32_t id : ids)
            list->Tracks.push_back(CDPlayerTrack::Create(id, library));
        list->CurrentTrackIndex = current;
        // Sets the list without the deck's loading steps, so times such as RemainingTracksDuration
        // stay as they were until a test recalculates them.
        Props(deck).myPlaylist = list;
        return list;
    }
    static std::vector<uint32_t> IDs(const CDPlayerPlaylist& list) {
        std::vector<uint32_t> ids;
        // Starts at 1 to leave out entry 0, so the result compares directly with the ids passed to
        // GiveList.
        for (size_t i = 1; i < list.Tracks.size(); ++i)
            ids.push_back(list.Tracks[i]->UniqueID);
        return ids;
    }
};

TEST_F(LoadSelectedTracks, NothingSelectedOrALoadingDeckIsRefusedUntouched) {
    const auto list = GiveList(2, {1}, 1);
    // True means that the command was refused. False means it was carried out, even where no track
    // came of it, as a later test shows.
    EXPECT_TRUE(rack->LoadOrAppendSelectedTracks(2, false)) << "no row selected";
    EXPECT_FALSE(Props(2).LockedWhilstLoading);
    fakes->grid->selection = {4, 5};
    Props(2).LockedWhilstLoading = true;
    EXPECT_TRUE(rack->LoadOrAppendSelectedTracks(2, false)) << "deck loading";
    EXPECT_TRUE(rack->LoadOrAppendSelectedTracks(2, true));
    EXPECT_TRUE(Props(2).LockedWhilstLoading);
    // Compares the pointers: the deck must still hold the very same list object, not an equal
    // copy.
    EXPECT_EQ(Props(2).myPlaylist, list);
    EXPECT_EQ(IDs(*list), (std::vector<uint32_t>{1}));
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(LoadSelectedTracks, ACuedDeckGetsTheSelectionAsItsListAndLoadsTrackOne) {
    // Load on a cued deck, and append on a deck without a list, both replace.
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append on an empty deck" : "load on a cued deck");
        // Makes deck 1 current in both rounds, so the later check for deck 3 cannot pass on what
        // the first round left behind.
        rack->SetCurrentTabbableControl(1);
        if (!append)
            GiveList(3, {1, 2}, 2);
        else
            Props(3).myPlaylist.reset();
        fakes->grid->selection = {9, 4, 7};
        // The recorder keeps the boxes of both rounds, so each round counts from its own start.
        const qsizetype boxesBefore = boxes.Dialogs().size();
        EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(3, append));
        ASSERT_TRUE(Props(3).myPlaylist);
        EXPECT_EQ(IDs(*Props(3).myPlaylist), (std::vector<uint32_t>{9, 4, 7})) << "in selection order";
        EXPECT_EQ(rack->CurrentCDPlayer(), 3);
        EXPECT_EQ(Props(3).LoadNewTrack_FollowupMethod, 3);
        // Track 1's file is missing: the deck's own failure step names it and unlocks.
        ASSERT_EQ(boxes.Dialogs().size(), boxesBefore + 1);
        // Position 1 in the new list is the first row selected, 9, and not the lowest one.
        EXPECT_TRUE(boxes.Messages().last().contains(QStringLiteral("1, \"Track 9\"")));
        EXPECT_FALSE(Props(3).LockedWhilstLoading);
    }
}

TEST_F(LoadSelectedTracks, APlayingDeckGetsTheRowsAppendedAndKeepsPlaying) {
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "load");
        // A fresh list for each round, since the first round leaves four tracks in the old one.
        const auto list = GiveList(1, {1, 2}, 1);
        Props(1).IsPlaying = true;
        // GiveList does not update the times. Of two 60-second tracks with the first current, one
        // is still to come, which gives 60.
        rack->Deck(1).CalculateDurationOfRemainingTracks(1);
        EXPECT_EQ(Props(1).RemainingTracksDuration, 60);
        fakes->grid->selection = {6, 3};
        EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(1, append));
        EXPECT_EQ(Props(1).myPlaylist, list);
        // Load and append end alike on a playing deck: the rows go behind the old tracks and the
        // list is not replaced.
        EXPECT_EQ(IDs(*list), (std::vector<uint32_t>{1, 2, 6, 3}));
        EXPECT_EQ(list->CurrentTrackIndex, 1);
        EXPECT_TRUE(Props(1).IsPlaying);
        EXPECT_FALSE(Props(1).LockedWhilstLoading);
        // Three tracks now follow the current one: 3 x 60 = 180 seconds.
        EXPECT_EQ(Props(1).RemainingTracksDuration, 180) << "the times are brought up to date";
        EXPECT_TRUE(boxes.Dialogs().isEmpty());
    }
    // A paused deck with a list takes appended rows the same way.
    const auto paused = GiveList(4, {1}, 1);
    fakes->grid->selection = {2};
    EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(4, true));
    EXPECT_EQ(IDs(*paused), (std::vector<uint32_t>{1, 2}));
}

TEST_F(LoadSelectedTracks, ASelectionThatGivesNoTrackLeavesTheDeckUnlockedAndUnchanged) {
    struct Case {
        const char* name;
        std::vector<int> selection;
        bool withNode;
    };
    // Neither case has an empty selection, so both pass the first refusal and fail later: rows 0
    // and -1 lie below the first grid row, and rows 3 and 4 have no library to come from.
    for (const Case& c : {Case{"row numbers 0 and below", {0, -1}, true},
                          Case{"no node selected in the sources list", {3, 4}, false}}) {
        SCOPED_TRACE(c.name);
        const auto list = GiveList(2, {1}, 1);
        fakes->grid->selection = c.selection;
        const auto holder = fakes->tree->holder;
        if (!c.withNode)
            fakes->tree->holder = nullptr;
        // The answer is false, unlike the refusal of an empty selection, so the lock is what shows
        // that the deck is free for another load.
        EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(2, false));
        // Put back before the checks, so the next round starts with a source whatever this one
        // found.
        fakes->tree->holder = holder;
        EXPECT_FALSE(Props(2).LockedWhilstLoading);
        EXPECT_EQ(Props(2).myPlaylist, list);
        EXPECT_EQ(IDs(*list), (std::vector<uint32_t>{1}));
    }
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(LoadSelectedTracks, TwentyFiveRowsTaskThePlayingDecksEveryTenth) {
    // The deck's own redraws task the decks too: counted up to the load's error box, and
    // for an append less what the same redraws cost on their own.
    fakes->grid->selection.clear();
    for (int row = 1; row <= 25; ++row)
        fakes->grid->selection.push_back(row);
    rack->SetCurrentTabbableControl(2);
    int tasksAtTheLoad = -1;
    // The count is taken while the error box is up, which leaves out the tasks of later redraws.
    boxes.SetWhileShown([&](const MessageDialog&) { tasksAtTheLoad = ambiro->tasks; });
    // Lets redraws that are already waiting run now, so they are not counted as part of the load.
    QApplication::processEvents();
    ambiro->tasks = 0;
    EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(2, false));
    // 25 rows contain two full tens, so the decks are tasked twice.
    EXPECT_EQ(tasksAtTheLoad, 2) << "while the list is built";
    // The 25 rows and entry 0.
    EXPECT_EQ(Props(2).myPlaylist->Tracks.size(), 26U);

    GiveList(4, {1}, 1);
    ambiro->tasks = 0;
    EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(4, true));
    const int withRedraw = ambiro->tasks;
    // Entry 0, the track the deck had and the 25 rows.
    EXPECT_EQ(Props(4).myPlaylist->Tracks.size(), 27U);
    ambiro->tasks = 0;
    QuendalF& deck = rack->Deck(4);
    // Repeats the redraws of an append on their own; their tasks are then subtracted from the
    // append's count, leaving those of the building and the appending.
    deck.DrawTrack();
    deck.CalculateDurationOfPreviousTracks(1);
    deck.CalculateDurationOfRemainingTracks(1);
    deck.DrawTime(true);
    EXPECT_EQ(withRedraw - ambiro->tasks, 4) << "twice building, twice appending";
}

TEST_F(LoadSelectedTracks, TheOutgoingTracksChangedStartPointIsWrittenBack) {
    const iTunesHelperStub stub;
    const bool saveStartPoint = ModPrefs::PrefsSongLibraryiTunesSaveStartPoint;
    ModPrefs::PrefsSongLibraryiTunesSaveStartPoint = true;
    // Keeps the track itself alive, as the load replaces the list it was in.
    const auto outgoing = GiveList(2, {5, 6}, 1)->Tracks[1];
    outgoing->SetStartPoint(12.5F);
    outgoing->StartPointIsDirty = true;
    fakes->grid->selection = {8};
    EXPECT_FALSE(rack->LoadOrAppendSelectedTracks(2, false));
    EXPECT_FALSE(outgoing->StartPointIsDirty) << "handed to the helper before the list went";
    // The helper runs apart from the test, so its arguments can be read only once it has finished.
    EXPECT_TRUE(WaitForiTunesHelpers());
    // Restored before the ASSERT below, which would leave the test at once and carry the changed
    // preference into later tests.
    ModPrefs::PrefsSongLibraryiTunesSaveStartPoint = saveStartPoint;
    ASSERT_TRUE(stub.Arguments().has_value());
    // This is the persistent ID of track 5, the current one; track 6 in the same list was not
    // marked.
    EXPECT_TRUE(stub.Arguments()->contains(QStringLiteral("0000000000000005")));
}

} // namespace
