// Tracks dropped on a deck: library rows and iTunes tracks replace its list and load its first
// entry, or are appended to it, by the deck's state and the Option key.
#include "core/MacModifiers.h"
#include "deck/DeckDropFakes.h"
#include "deck/DeckLoadingFixture.h"
#include "support/qt/DropOnWidget.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

namespace {

using namespace deckloading;

// The payload is the ID in decimal text, not its bytes; the case "twelve" further down is the same
// item with text that is no number.
DragItem Row(uint32_t uniqueID) {
    return {DragItems::kLibraryRow, QByteArray::number(uniqueID)};
}

// The text matters only for what the fake reader logs. What the drop yields is the next list
// queued in the reader, whatever the text says.
DragItem iTunesDocument(const char* text = "<plist/>") {
    return {DragItems::kiTunesTracks, QByteArray(text)};
}

// The UniqueIDs of a list's entries, in order.
std::vector<uint32_t> IDs(const std::shared_ptr<CDPlayerPlaylist>& list) {
    // Slot 0 of Tracks holds no entry, so the walk starts at 1 and an index here matches
    // CurrentTrackIndex. A null list gives an empty result, as does one without entries.
    std::vector<uint32_t> ids;
    if (list)
        for (size_t i = 1; i < list->Tracks.size(); ++i)
            ids.push_back(list->Tracks[i]->UniqueID);
    return ids;
}

// Drops on a deck of the test rack that loads on the virtual device; the sources tree shows
// the fixture's library, and iTunes documents are read by a fake.
struct DeckDrops : DeckLoading {
    // Runs before each test's body, so a test starts with a working tree and library and takes
    // away what it wants missing. The reader passes into the ownership of Subsystems here; the
    // fixture keeps its plain pointer just to queue answers and read the log.
    DeckDrops() {
        rack.Controls().Add(tree, QStringLiteral("RackSourcesTreeView"));
        tree.Select(list.library);
        Subsystems::Current().iTunesDrops = std::unique_ptr<iTunesDropReader>(reader);
    }
    // Entry `index` of the fixture's list (1-3 drum tracks, 4 a missing file).
    uint32_t ID(int index) const { return list.Track(index)->UniqueID; }
    // Counts in the log since the last TakeCalls, so a test empties the log right before its drop.
    int ClearPlayStates() const { return int(calls.filter(QStringLiteral("ClearPlayState(")).size()); }
    // The fixture's entries 1-3 as dropped iTunes tracks.
    std::shared_ptr<CDPlayerPlaylist> iTunesList(std::initializer_list<int> entries) const {
        // A new list already has its unused slot 0, so the first track pushed becomes entry 1. The
        // tracks are shared with the fixture's list, which is why their IDs can be compared.
        auto dropped = std::make_shared<CDPlayerPlaylist>();
        for (const int entry : entries)
            dropped->Tracks.push_back(list.Track(entry));
        return dropped;
    }

    FakeSourcesTree tree;
    FakeiTunesDropReader* reader = new FakeiTunesDropReader;
};

// Deck 2 is made current first, so that the drop has to bring deck 1 back. The event returns with
// the list already replaced and the deck locked; the load itself ends later, while
// RunUntilUnlocked runs.
TEST_F(DeckDrops, RowsOnACuedDeckBecomeItsListAndTheFirstLoads) {
    ASSERT_TRUE(LoadAsADrop(1));
    rack.SetCurrentCDPlayer(2);
    TakeCalls();
    Deck().Event_DropObject({Row(ID(3)), Row(ID(1)), Row(ID(2))});
    EXPECT_TRUE(Deck().props.LockedWhilstLoading) << "until the load's outcome";
    // Three rows are dropped but the deck is emptied a single time: the first row starts the new
    // list and the others are added to it.
    EXPECT_EQ(ClearPlayStates(), 1) << "emptied once";
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(3), ID(1), ID(2)}));
    EXPECT_EQ(rack.CurrentCDPlayer(), 1);
    ASSERT_TRUE(RunUntilUnlocked());
    // The index refers to the new list: its entry 1 is the fixture's entry 3.
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    EXPECT_EQ(Deck().props.LastCueLocation, 1.0) << "entry 3's start point";
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckDrops, RowsOnAPlayingDeckAreAppendedAndPlaybackGoesOn) {
    // Slot 0 counts towards the size, so 3 leaves two entries.
    Deck().props.myPlaylist->Tracks.resize(3); // entries 1-2
    ASSERT_TRUE(LoadAsADrop(1));
    Deck().PlayPauseSong();
    // Read after playback has started and before the drop, so that the difference is what the two
    // appended tracks add.
    const double remaining = Deck().props.RemainingTracksDuration;
    TakeCalls();
    Deck().Event_DropObject({Row(ID(3)), Row(ID(1))});
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_TRUE(Deck().props.IsPlaying);
    EXPECT_EQ(ClearPlayStates(), 0);
    // Entry 1 is now in the list twice: a track that is there already is appended again, not
    // skipped.
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(1), ID(2), ID(3), ID(1)}));
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_EQ(Deck().TrackCount(), 4);
    EXPECT_DOUBLE_EQ(Deck().props.RemainingTracksDuration,
                     remaining + list.Track(3)->Duration() + list.Track(1)->Duration());
}

TEST_F(DeckDrops, OptionOverAnEmptyDeckMakesANewListAndLoadsItsFirst) {
    // Without a list there is nothing to append to, so the drop has to make one; it then loads its
    // first entry even though Option is held.
    Deck().props.myPlaylist.reset();
    rack.SetCurrentCDPlayer(2);
    // Holds the key for the rest of the scope, so it is still down when the drop is handled.
    const MacModifiers::ScopedHeldKeys option(Qt::MetaModifier);
    Deck().Event_DropObject({Row(ID(2)), Row(ID(3))});
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(2), ID(3)}));
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    // Unlike the plain drop on a cued deck, which makes its deck the current one.
    EXPECT_EQ(rack.CurrentCDPlayer(), 2) << "the current deck stays";
}

// The deck is cued, not playing, so without the key this row would replace the list. Option turns
// the drop into an append, and the cued track stays as it is.
TEST_F(DeckDrops, OptionOverALoadedDeckAppendsAndLoadsNothing) {
    Deck().props.myPlaylist->Tracks.resize(2); // entry 1
    ASSERT_TRUE(LoadAsADrop(1));
    const MacModifiers::ScopedHeldKeys option(Qt::MetaModifier);
    Deck().Event_DropObject({Row(ID(2))});
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    // Checked besides the lock, since the lock alone would not show a load that had been started
    // without it.
    EXPECT_FALSE(Deck().LoadInFlight());
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(1), ID(2)}));
    EXPECT_TRUE(Deck().props.IsCued);
}

// Drops that yield no track must leave the deck as it was: the list is compared by pointer, so
// even an equal new list would fail.
TEST_F(DeckDrops, RowsWithoutALibraryOrNotInTheDatabaseChangeNothing) {
    ASSERT_TRUE(LoadAsADrop(1));
    const std::shared_ptr<CDPlayerPlaylist> before = Deck().props.myPlaylist;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<DragItem> items;
    };
    // The order matters because what a case arranges stays in force for the next ones. The two bad
    // rows come first, while the tree still has its library, so that they fail for the row's sake;
    // the last two do not need the tree.
    const Case cases[] = {
        {"a row not in the database", [] {}, {Row(999999)}},
        {"a row that is no number", [] {}, {{DragItems::kLibraryRow, "twelve"}}},
        {"no node selected", [this] { tree.selected.reset(); }, {Row(ID(2))}},
        {"a node without a library", [this] { tree.Select(nullptr); }, {Row(ID(2))}},
        {"no sources tree",
         [this] { rack.Controls().Add(*new QObject(&rack.Window()), QStringLiteral("RackSourcesTreeView")); },
         {Row(ID(2))}},
        {"an item of another type", [] {}, {{QByteArrayLiteral("TEXT"), "hello"}}},
        {"iTunes data that cannot be parsed", [] {}, {iTunesDocument("not a plist")}},
    };
    // No answer is queued in the reader, so it returns null for the iTunes case, which stands for
    // a document that cannot be parsed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        TakeCalls();
        Deck().Event_DropObject(c.items);
        EXPECT_FALSE(Deck().props.LockedWhilstLoading);
        EXPECT_EQ(Deck().props.myPlaylist, before);
        EXPECT_EQ(ClearPlayStates(), 0) << "not emptied";
        EXPECT_TRUE(Deck().props.IsCued);
        EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    }
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckDrops, AniTunesListReplacesTheRowsBeforeItAndTakesTheRowsAfterIt) {
    // The items are taken in order: row 1 starts a list, the iTunes list {3} takes its place, and
    // row 2 is appended to that, which gives 3, 2.
    reader->answers.push_back(iTunesList({3}));
    Deck().Event_DropObject({Row(ID(1)), iTunesDocument("<plist>dropped</plist>"), Row(ID(2))});
    EXPECT_EQ(reader->documents, QStringList{QStringLiteral("<plist>dropped</plist>")});
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(3), ID(2)}));
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(Deck().props.IsCued);
}

TEST_F(DeckDrops, ADropWhileTheDeckLoadsIsIgnored) {
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    // Begins a load and returns before it has ended, so the drop below meets a locked deck.
    Deck().LoadNewTrack(2, false);
    const std::shared_ptr<CDPlayerPlaylist> before = Deck().props.myPlaylist;
    Deck().Event_DropObject({Row(ID(3))});
    EXPECT_EQ(Deck().props.myPlaylist, before);
    // Slot 0 and the fixture's four entries: the row was not appended either, which the pointer
    // comparison alone would not show.
    EXPECT_EQ(before->Tracks.size(), 5u);
    ASSERT_TRUE(RunUntilUnlocked());
    // The load begun before the drop still ends with its own entry.
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 2);
}

TEST_F(DeckDrops, AFirstEntryThatCannotLoadShowsTheBoxAndKeepsTheList) {
    // Entry 4 has a location, but its file is missing, and that is found out when the load tries
    // to open it. So the list is already replaced when the box appears.
    Deck().Event_DropObject({Row(ID(4)), Row(ID(1))});
    ASSERT_TRUE(RunUntilUnlocked());
    ASSERT_EQ(boxes.Messages().size(), 1);
    // The number in the text is the place in the new list, 1, not the 4 it has in the fixture's
    // list.
    EXPECT_EQ(boxes.Messages()[0], ModLocalisation::Text_UnableToLoadTrack() + QStringLiteral(" 1, \"") +
                                       list.Track(4)->Title() + QStringLiteral("\".\r") +
                                       ModLocalisation::Text_PleaseCheckFileExists());
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(4), ID(1)}));
}

// A stream (an "http://" location) or a track kept in the cloud (none) dropped first on a deck
// that holds a track, cued or paused, by row or from iTunes: the library says it is no file
// here, so the deck is refused it before it gives anything up. Its track, list, position and
// state stay, and the box names the dropped entry.
TEST_F(DeckDrops, AFirstEntryThatIsNoFileIsRefusedBeforeTheDeckIsTouched) {
    // Add returns the index of the new entry, which list.Track and ID take. The two entries join
    // the fixture's list but not the one the deck holds, which is why that still has four entries
    // below.
    const int stream = list.Add(QStringLiteral("http://radio.example/stream"));
    const int cloud = list.Add(QString());
    // The number is 1 because the refused entry is the first of the dropped ones. The last
    // sentence tells the two kinds apart: no location at all for the cloud track, a location that
    // is no file for the stream.
    const auto refusal = [&](int entry) {
        return ModLocalisation::Text_UnableToLoadTrack() + QStringLiteral(" 1, \"") +
               list.Track(entry)->Title() + QStringLiteral("\".\r") +
               (entry == cloud ? ModLocalisation::Text_LibraryNamesNoFileForTrack()
                               : ModLocalisation::Text_TrackIsNotAFileOnThisComputer());
    };
    const struct {
        const char* what;
        int first;
        bool paused;
        bool fromiTunes;
    } drops[] = {
        {"a stream row on a cued deck", stream, false, false},
        {"a cloud row on a paused deck", cloud, true, false},
        {"a stream from iTunes on a paused deck", stream, true, true},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        // Each round loads entry 2 anew, so that the deck holds a track at a known index before
        // the drop.
        ASSERT_TRUE(LoadAsADrop(2));
        if (d.paused) {
            Deck().PlayPauseSong();
            // Moves away from the cue point, so that a deck that went back to its cue would show
            // up in the position check.
            ModAmbiro::Ambiro->SetPosition(1, 1.25);
            Deck().PlayPauseSong();
        }
        ASSERT_EQ(Deck().props.IsPaused, d.paused);
        const std::shared_ptr<CDPlayerPlaylist> held = Deck().props.myPlaylist;
        const double position = ModAmbiro::Ambiro->GetPosition(1);
        const QString title = Title();
        // The recorded boxes add up over the rounds, so the check below looks at those after this
        // count and expects exactly one.
        const qsizetype boxesBefore = boxes.Dialogs().size();
        TakeCalls();
        std::vector<DragItem> items{Row(ID(d.first)), Row(ID(1))};
        if (d.fromiTunes) {
            reader->answers.push_back(iTunesList({d.first, 1}));
            // The tracks now come from the queued list, in the same order as the rows they
            // replace, so both ways must end in the same refusal.
            items = {iTunesDocument()};
        }
        Deck().Event_DropObject(items);
        EXPECT_EQ(boxes.Messages().mid(boxesBefore), QStringList{refusal(d.first)});
        EXPECT_FALSE(Deck().props.LockedWhilstLoading);
        EXPECT_FALSE(Deck().LoadInFlight());
        EXPECT_EQ(ClearPlayStates(), 0) << "not emptied";
        EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
        EXPECT_EQ(Deck().props.myPlaylist, held);
        EXPECT_EQ(held->CurrentTrackIndex, 2);
        EXPECT_EQ(IDs(held), (std::vector<uint32_t>{ID(1), ID(2), ID(3), ID(4)}));
        // Compared exactly, which works because nothing renders sound between the two readings.
        EXPECT_EQ(ModAmbiro::Ambiro->GetPosition(1), position);
        EXPECT_EQ(Deck().props.IsPaused, d.paused);
        EXPECT_EQ(Deck().props.IsCued, !d.paused);
        EXPECT_EQ(Title(), title);
        // Ends the paused state before the next round loads its track.
        Deck().CueSong();
    }
    // A file found missing only when it is opened still empties the deck, as before.
    TakeCalls();
    // The stream stands second here and is taken into the list without complaint: the refusal
    // looks at the first entry, the one that is to be loaded.
    Deck().Event_DropObject({Row(ID(4)), Row(ID(stream))});
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(ClearPlayStates(), 1);
    EXPECT_FALSE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(4), ID(stream)}));
}

TEST_F(DeckDrops, TheDeckTakesTheProgramsOwnDragsOnly) {
    Deck().props.myPlaylist.reset();
    DropOnWidget onTheDeck(Deck());
    // For the length of this scope, a drag started through DragService is carried out by dropping
    // it on the deck, with no mouse involved.
    const DragService::ScopedPerformer user(onTheDeck);
    const auto drag = [this](const QByteArray& payload) {
        auto data = std::make_unique<QMimeData>();
        data->setData(DragItems::kMimeType, payload);
        return DragService::Run(Deck(), std::move(data), QPixmap(), QPoint());
    };
    EXPECT_NE(drag(DragItems::Encode({Row(ID(2))})), Qt::IgnoreAction);
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(2)}));
    // The load has to end before the next drag, since a deck that is loading ignores drops
    // whatever they carry.
    ASSERT_TRUE(RunUntilUnlocked());

    // A payload cut short is read as nothing.
    drag(QByteArrayLiteral("itID\0\0\0\x09"
                           "12"));
    // The payload above is written as two literals because a hex escape takes in as many hex
    // digits as follow: in one literal, the 12 would become part of \x09.
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(2)}));

    // The same items dragged in from another program, and a plain text: refused.
    QMimeData outside;
    // Entry 3 is not in the deck's list, so taking the drop would show in the IDs compared at the
    // end.
    DragItems::Write(outside, {Row(ID(3))});
    QMimeData text;
    text.setText(QStringLiteral("12"));
    for (const QMimeData* data : {&outside, &text}) {
        // Sent straight to the deck instead of through DragService, so no drag of the program's
        // own is under way, and the same items are refused for that reason. Enter and drop are
        // both tried, as the drop has to be refused by itself too.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Deck(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Deck(), &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(IDs(Deck().props.myPlaylist), (std::vector<uint32_t>{ID(2)}));
}

// The audio environment's service during a long append: recorded with the deck's entry count.
struct DeckiTunesAppend : DeckOnTestRack {
    // Its deck is a reference, so the count is read at the moment of each call and shows how far
    // the append had got.
    class RecordingEnvironment : public ScriptedEnvironment {
    public:
        RecordingEnvironment(QStringList& log, TestDeck& served) : ScriptedEnvironment(log), deck(served) {}
        void TaskAllChannels() override { entries.push_back(deck.TrackCount()); }
        TestDeck& deck;
        std::vector<int> entries;
    };
};

TEST_F(DeckiTunesAppend, TheDecksPlayAfterEveryTenthEntryAndTheFirstItem) {
    // The deck starts with two entries, which is why the expected counts are 12, 22 and 27 for 25
    // tracks.
    const std::shared_ptr<CDPlayerTrack> track = Load(1, 2, 1, 10);
    Deck().props.IsPlaying = true;
    auto* recorder = new RecordingEnvironment(calls, Deck());
    // The new environment replaces the one that Load prepared, so the deck's movie has to be
    // marked as loaded again.
    recorder->loaded[1] = true;
    ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(recorder);
    auto* reader = new FakeiTunesDropReader;
    Subsystems::Current().iTunesDrops = std::unique_ptr<iTunesDropReader>(reader);
    auto dropped = std::make_shared<CDPlayerPlaylist>();
    // The same track 25 times over is enough, since repeated entries are not merged.
    for (int i = 0; i < 25; ++i)
        dropped->Tracks.push_back(track);
    reader->answers.push_back(dropped);
    Deck().Event_DropObject({iTunesDocument()});
    EXPECT_EQ(Deck().TrackCount(), 27);
    // Stops the test here if there are fewer calls, because the line below would otherwise step
    // past the end of the vector. Later calls are allowed and not compared.
    ASSERT_GE(recorder->entries.size(), 3u);
    EXPECT_EQ(std::vector<int>(recorder->entries.begin(), recorder->entries.begin() + 3),
              (std::vector<int>{12, 22, 27}))
        << "after entries 10 and 20, then once for the first item";
    // The deck is marked as playing, so the list is appended and no load begins.
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_TRUE(Deck().props.IsPlaying);
}

} // namespace
