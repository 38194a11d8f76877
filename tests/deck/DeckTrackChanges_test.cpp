// Moving within a deck's track list on the test rack: which entry each move loads, the
// failure steps with their one error box, and the automatic move at a track's end.
#include "core/ModalRecorder.h"
#include "deck/DeckFixture.h"
#include "songloading/SongLoaderFactory.h"
#include "support/TempDir.h"
#include "texts/ModLocalisation.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

namespace {

// A deck whose loads are only recorded ("3 0": entry 3, not at its end), unless `realLoads`.
class MovingDeck : public TestDeck {
public:
    // Each call adds one string, in call order, so comparing the whole list also catches a load
    // too many.
    QStringList loads;
    bool realLoads = false;
    // Records before it forwards, so a load that goes on to fail is listed too. With `realLoads`
    // false nothing happens after the record: the list index does not move, and the deck's props
    // stay as the caller left them.
    void LoadNewTrack(int index, bool toEnd) override {
        loads << QStringLiteral("%1 %2").arg(index).arg(toEnd);
        if (realLoads)
            QuendalF::LoadNewTrack(index, toEnd);
    }
};

// Answers for the name "CDPlayer" and returns null for other names. The deck has no parent when it
// is made; setParent hands it to `parent`, which then owns and deletes it.
DrawnCanvas* MakeMovingDecks(const QString& name, int, QWidget* parent) {
    if (name != QLatin1String("CDPlayer"))
        return nullptr;
    auto* deck = new MovingDeck;
    deck->setParent(parent);
    return deck;
}

// Filled by two chained arg calls, number first and title second, because each call replaces the
// lowest marker left. The line break is a bare "\r", and the comparison is exact.
const QString kUnableToLoad =
    QStringLiteral("Unable to load track %1, \"%2\".\rPlease check that the file exists, "
                   "and is not in use by another application.");

struct DeckTrackChanges : DeckOnTestRack {
    DeckTrackChanges() : DeckOnTestRack(MakeMovingDecks) {}
    // Casting to a reference throws std::bad_cast if the rack's deck is not a MovingDeck, so a
    // test cannot run on by mistake with a deck that records nothing.
    MovingDeck& Moving(int deck = 1) { return dynamic_cast<MovingDeck&>(Deck(deck)); }
    ModalRecorder boxes;
};

// One row of the table below: a list of `count` entries standing at entry `current`, counted from
// 1, with the deck at `position` seconds. An empty `loads` means the move must load nothing.
struct Move {
    const char* name;
    int count;
    int current;
    double position; // the entries' start point is 1.5 s
    std::function<void(QuendalF&)> move;
    QStringList loads;
};

TEST_F(DeckTrackChanges, EachMoveLoadsItsEntry) {
    // Stepping wraps at both ends, so with one track next and previous load entry 1 again. First
    // and last load nothing when already there, while a go-to the current entry loads it anew.
    // PreviousTrack(false) compares the position with the start point: at 1.5 s it loads the entry
    // before, at 1.6 s it loads nothing.
    const Move moves[] = {
        {"next", 3, 2, 0, [](QuendalF& d) { d.NextTrack(); }, {"3 0"}},
        {"next wraps", 3, 3, 0, [](QuendalF& d) { d.NextTrack(); }, {"1 0"}},
        {"next, one track", 1, 1, 0, [](QuendalF& d) { d.NextTrack(); }, {"1 0"}},
        {"previous at the start point", 3, 2, 1.5, [](QuendalF& d) { d.PreviousTrack(false); }, {"1 0"}},
        {"previous wraps", 3, 1, 0, [](QuendalF& d) { d.PreviousTrack(false); }, {"3 0"}},
        {"previous to the end", 3, 2, 0, [](QuendalF& d) { d.PreviousTrack(true); }, {"1 1"}},
        {"previous, one track", 1, 1, 0, [](QuendalF& d) { d.PreviousTrack(true); }, {"1 1"}},
        {"previous past the start point", 3, 2, 1.6, [](QuendalF& d) { d.PreviousTrack(false); }, {}},
        {"first", 3, 3, 0, [](QuendalF& d) { d.FirstTrack(); }, {"1 0"}},
        {"first at 1", 3, 1, 0, [](QuendalF& d) { d.FirstTrack(); }, {}},
        {"last", 3, 1, 0, [](QuendalF& d) { d.LastTrack(); }, {"3 0"}},
        {"last, one track", 1, 1, 0, [](QuendalF& d) { d.LastTrack(); }, {}},
        {"go to the current", 3, 2, 0, [](QuendalF& d) { d.GoToTrack(2); }, {"2 0"}},
        {"go to the last", 3, 1, 0, [](QuendalF& d) { d.GoToTrack(3); }, {"3 0"}},
        {"go above the last", 3, 1, 0, [](QuendalF& d) { d.GoToTrack(4); }, {}},
        {"go to 0", 3, 2, 0, [](QuendalF& d) { d.GoToTrack(0); }, {}},
        {"go below 0", 3, 2, 0, [](QuendalF& d) { d.GoToTrack(-1); }, {}},
    };
    for (const Move& m : moves) {
        // The rows share one deck, so each sets list, entry and position again instead of relying
        // on what the last move left.
        Load(1, m.count, m.current, m.position);
        Moving().loads.clear();
        m.move(Deck());
        EXPECT_EQ(Moving().loads, m.loads) << m.name;
    }
    // Checked once for the whole table: the refused go-tos (4, 0 and -1) are silent too.
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckTrackChanges, PreviousPastTheStartPointSeeksAndCuesAPausedDeck) {
    // Playing from 10 s makes 10 the cue point, and the second press pauses. PreviousTrack then
    // finds the deck past 1.5 s, so it seeks within the track and loads nothing.
    Load(1, 3, 2, 10);
    Deck().PlayPauseSong();
    Deck().PlayPauseSong();
    // Drops the calls made so far, so the seek found below must come from PreviousTrack.
    TakeCalls();
    Deck().PreviousTrack(false);
    EXPECT_TRUE(TakeCalls().contains(QStringLiteral("SetPosition 1 1.5")));
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_EQ(Deck().props.LastCueLocation, 10) << "the cue point stays";

    Deck().PlayPauseSong();
    Deck().PreviousTrack(false);
    EXPECT_TRUE(Deck().props.IsPlaying) << "a playing deck plays on from the start point";
}

TEST_F(DeckTrackChanges, AChangeCuesTheDeckAndRemembersWhetherItPlayed) {
    Load(1, 3, 2, 10);
    Deck().PlayPauseSong();
    // The load ends at the record here, so the props still show what the move left for the steps
    // after a load: the deck is cued already, and the flag alone tells that it was playing.
    Deck().NextTrack();
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_TRUE(Deck().props.TryAndChangeTrack_IsCurrentlyPlaying);
    EXPECT_EQ(Deck().props.LoadNewTrack_FollowupMethod, 1);

    // The flag is true from the move above, so this also shows that each move writes it again.
    Deck().SetIsStuttering();
    Deck().NextTrack();
    EXPECT_FALSE(Deck().props.TryAndChangeTrack_IsCurrentlyPlaying) << "a stuttering deck is not playing";
    EXPECT_FALSE(Deck().props.IsStuttering);

    // Without a movie nothing moves, but next and previous still show their buttons pressed.
    env->loaded[1] = false;
    // The two moves above left their records here.
    Moving().loads.clear();
    Deck().NextTrack();
    Deck().PreviousTrack(false);
    // Entry 1 is within the list, so it is the absent movie that stops this go-to.
    Deck().GoToTrack(1);
    EXPECT_EQ(Moving().loads, QStringList{});
}

TEST_F(DeckTrackChanges, AnEntryThatCannotLoadShowsOneBoxAndKeepsTheOldTrackCued) {
    Load(1, 3, 2, 10, 215, 120, QStringLiteral("Artist"), QStringLiteral("Gone"));
    Moving().realLoads = true;
    Deck().PlayPauseSong();
    Deck().NextTrack();
    // The box names entry 3, the one that was asked for, while the list stays at 2, the entry the
    // deck still holds.
    EXPECT_EQ(boxes.Messages(), QStringList{kUnableToLoad.arg(3).arg(QStringLiteral("Gone"))});
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 2);
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_FALSE(Deck().LoadInFlight());

    // An index outside the list names no title, and reads no entry.
    Deck().TryAndChangeTrack_Part1(7, 2, false);
    // value() gives an empty string when there is no such message, so a box that never came fails
    // the comparison instead of reading past the list. With no title the text has an empty pair of
    // quotes.
    EXPECT_EQ(boxes.Messages().value(1), kUnableToLoad.arg(7).arg(QString()));

    // A new list's failure names entry 1.
    Deck().props.LockedWhilstLoading = true;
    // Lock and follow-up are set by hand because LoadNewTrack is called directly. The failure has
    // to release the lock, or the deck would stay locked with nothing loading.
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    EXPECT_EQ(boxes.Messages().value(2), kUnableToLoad.arg(1).arg(QStringLiteral("Gone")));
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    // The value() checks would not notice an extra box; the total shows one for each of the three
    // failures.
    EXPECT_EQ(boxes.Messages().size(), 3);
}

// An iTunes stream (an "http://" location) or a track kept in the cloud (none) has no file:
// asked for by a move along the list, by a script's go-to or as a new list's first entry, it
// never reaches the song loader, and its box says why rather than blaming a file: a location
// that is no file, or no location at all (a cloud track, or a library file trimmed of it).
TEST_F(DeckTrackChanges, ATrackThatIsNoFileNeverReachesTheSongLoader) {
    // Registers itself by plain pointer and takes itself out again in the destructor, so later
    // tests do not meet a dead factory. Each request is counted and then refused, so even an
    // unwanted one starts no loader.
    struct CountingLoaders : SongLoaderFactory {
        CountingLoaders() { SongLoaderFactory::Set(this); }
        ~CountingLoaders() override { SongLoaderFactory::Set(nullptr); }
        platform::plugin::Result<platform::plugin::PluginObject> NewSongLoader() const override {
            ++made;
            return platform::plugin::Status{platform::plugin::kStatusCannotLoad, "counted"};
        }
        // Mutable because NewSongLoader is const.
        mutable int made = 0;
    } loaders;
    // Both rows are copies of the full row with another title and location, so the location is
    // what sets them apart from row 7, which names a file.
    const std::pair<uint32_t, TrackRow> rows[] = {
        {8,
         [] {
             TrackRow row = decktracks::FullRow();
             row.title = QStringLiteral("Radio Uno");
             row.location = QStringLiteral("http://radio.example/stream");
             return row;
         }()},
        {9,
         [] {
             TrackRow row = decktracks::FullRow();
             row.title = QStringLiteral("In the cloud");
             row.location.clear();
             return row;
         }()},
    };
    for (const auto& [uniqueID, row] : rows)
        library.rows->Put(uniqueID, row);
    // A new list already has slot 0, which holds no entry, so tracks 7, 8 and 9 become entries 1,
    // 2 and 3.
    auto list = std::make_shared<CDPlayerPlaylist>();
    for (const uint32_t uniqueID : {7u, 8u, 9u})
        list->Tracks.push_back(CDPlayerTrack::Create(uniqueID, library.library));
    // Builds the expected text for a refusal: number and title, then the reason, which is the "no
    // file named" text for entry 3 and the "not a file" text otherwise. refused(2, "Radio Uno")
    // continues the opening words with ` 2, "Radio Uno".` and a "\r". The title is joined on, not
    // passed to arg, so a percent sign in it would stay as it is.
    const auto refused = [](int index, const QString& title) {
        return ModLocalisation::Text_UnableToLoadTrack() + QStringLiteral(" %1, \"").arg(index) + title +
               QStringLiteral("\".\r") +
               (index == 3 ? ModLocalisation::Text_LibraryNamesNoFileForTrack()
                           : ModLocalisation::Text_TrackIsNotAFileOnThisComputer());
    };
    const struct {
        const char* way;
        std::function<void(QuendalF&)> ask;
        QString box;
    } ways[] = {
        {"the next track", [](QuendalF& d) { d.NextTrack(); }, refused(2, QStringLiteral("Radio Uno"))},
        {"a script's go-to", [](QuendalF& d) { d.GoToTrack(3); }, refused(3, QStringLiteral("In the cloud"))},
        {"a new list (a drop, a menu's load)",
         [](QuendalF& d) {
             d.props.LoadNewTrack_FollowupMethod = 3;
             d.LoadNewTrack(2, false);
         },
         refused(2, QStringLiteral("Radio Uno"))},
    };
    Moving().realLoads = true;
    // The list is put on the deck by hand, without Load, and the moves do nothing unless a movie
    // counts as loaded.
    env->loaded[1] = true;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // The ways share one list, so each starts from entry 1; otherwise "next" might not mean
        // entry 2.
        list->CurrentTrackIndex = 1;
        Deck().props.myPlaylist = list;
        const qsizetype before = boxes.Messages().size();
        w.ask(Deck());
        // Looks at the boxes added since `before`, so each way must show exactly one. The loader
        // count is not reset and has to stay 0 through the whole loop.
        EXPECT_EQ(boxes.Messages().mid(before), QStringList{w.box});
        EXPECT_EQ(loaders.made, 0);
        EXPECT_FALSE(Deck().props.LockedWhilstLoading);
        EXPECT_FALSE(Deck().LoadInFlight());
    }
}

TEST_F(DeckTrackChanges, ALoaderThatCannotStartEndsInOneBoxAndAnUnlockedDeck) {
    // The file exists, but no song loader can be made.
    struct NoLoaders : SongLoaderFactory {
        NoLoaders() { SongLoaderFactory::Set(this); }
        ~NoLoaders() override { SongLoaderFactory::Set(nullptr); }
        platform::plugin::Result<platform::plugin::PluginObject> NewSongLoader() const override {
            return platform::plugin::Status{platform::plugin::kStatusCannotLoad, "no song loader"};
        }
    } noLoaders;
    testsupport::TempDir folder;
    // An empty file is enough: it has to exist, so that the failure comes from the factory and not
    // from a missing file.
    const QString path = QString::fromStdString((folder.path() / "track.wav").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TrackRow row = decktracks::FullRow();
    row.title = QStringLiteral("Here");
    // Locations are stored as URLs, as in the full row, so the path is converted first.
    row.location = QUrl::fromLocalFile(path).toString();
    // Takes the place of the fixture's row 7.
    library.rows->Put(7, row);
    auto list = std::make_shared<CDPlayerPlaylist>();
    list->Tracks.push_back(CDPlayerTrack::Create(7, library.library));
    // The same track twice gives NextTrack an entry 2 to go to; the box must therefore say 2.
    list->Tracks.push_back(CDPlayerTrack::Create(7, library.library));
    list->CurrentTrackIndex = 1;
    Deck().props.myPlaylist = list;
    env->loaded[1] = true;
    // Set by hand so the checks below can tell that the title is back after the failure, both in
    // the title line and in the message sent to the scripts.
    rack.TitleLine(1).SetText(QStringLiteral("Old title"));
    Moving().realLoads = true;
    Deck().NextTrack();
    EXPECT_EQ(boxes.Messages(), QStringList{kUnableToLoad.arg(2).arg(QStringLiteral("Here"))});
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(rack.TitleLine(1).Text(), QStringLiteral("Old title"));
    EXPECT_TRUE(TakeCalls().contains(
        QStringLiteral("c:DrawTrackLoadProgressMessage(inPlayer,1,inMessage,Old title)")));
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
}

TEST_F(DeckTrackChanges, TheAutomaticMoveRunsAfterTheCallerAndNotWhileTheDeckLoads) {
    Load(1, 3, 1, 10);
    Deck().RunNewAutoTrackStarter();
    EXPECT_EQ(Moving().loads, QStringList{}) << "queued, not run inside the caller";
    QCoreApplication::processEvents();
    EXPECT_EQ(Moving().loads, QStringList{"2 0"});

    // The lock is on before the request and stays on while the events run. `loads` is not cleared,
    // so an unchanged single "2 0" means that no second move came.
    Deck().props.LockedWhilstLoading = true;
    Deck().RunNewAutoTrackStarter();
    QCoreApplication::processEvents();
    EXPECT_EQ(Moving().loads, QStringList{"2 0"});
}

} // namespace
