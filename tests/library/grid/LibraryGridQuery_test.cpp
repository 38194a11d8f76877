// The grid's query over a real song database: search words bound, the sort and its fallback
// to Name, the "#" column's width, the import lock, and a failed query.
#include "GridFixture.h"
#include "library/database/NSString.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace gridtest;

// Ends the process when the guarded code hangs: a hang here means the locks were taken again.
class Watchdog {
public:
    // The thread starts waiting at once and wakes when the destructor sets done_ or the limit
    // passes. wait_for answers the predicate's value, so a false here means the time ran out with
    // done_ still unset; a spurious wakeup only waits on.
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_condition_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fputs("Watchdog: the library grid hangs\n", stderr);
                  // The hung thread can't be unwound from here, so a failed expectation would
                  // never be reported; only ending the process stops the test run from hanging
                  // too.
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            // The flag is set under the mutex so that the waiting thread can't miss it between
            // testing the predicate and going to sleep.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_condition_.notify_all();
        // The thread uses this object's members, so it must end before they are destroyed;
        // destroying a thread that was not joined would also end the process.
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_condition_;
    bool done_ = false;
    // Declared last, because members are built in this order and the thread uses the mutex, the
    // condition and the flag as soon as it starts.
    std::thread thread_;
};

class LibraryGridQuery : public GridTest {
protected:
    static QString handedSQL() {
        // Held until the returned QString has been made from the shared SQL text.
        const KernelLockHolder lock;
        return NSString(ModV4CC::V4CC_BackgroundQuery_inSQLText).UTF8String();
    }
};

TEST_F(LibraryGridQuery, SearchWordsAreBoundAndAllRequired) {
    select(kMasterPlaylist);
    // Blank text narrows nothing, words match in any order and extra spaces don't count. "BJORK
    // post" finds two of the three tracks that "björk" finds, so case and the umlaut are ignored
    // and every word must match. "m_on" finds nothing, though as a wildcard the underscore would
    // find the moon titles.
    const struct {
        const char* search;
        QStringList names;
    } cases[] = {
        {"   ",
         {"", "Army of Me", "Blue Moon", "Blue Train", "Don't Stop", "Hyper-ballad", "Jóga", "Locked Song",
          "Moon River", "Protected Video", "Video Clip"}},
        {"moon  blue", {"Blue Moon"}},
        {"blue moon", {"Blue Moon"}},
        {"Don't", {"Don't Stop"}},
        {"') OR ('a'='a", {}},
        {"björk", {"Army of Me", "Hyper-ballad", "Jóga"}},
        {"BJORK post", {"Army of Me", "Hyper-ballad"}},
        {"m_on", {}},
    };
    for (const auto& c : cases) {
        grid->ChangeSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(names(), c.names) << c.search;
        // The SQL the task ran: a placeholder per word, the words bound beside it.
        const QString sql = handedSQL();
        // Split as the grid is expected to split: "moon  blue" gives two words, so two
        // placeholders and two values, and the blank text gives none of either.
        const QStringList words = QString::fromUtf8(c.search).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(sql.count(QStringLiteral("Tracks.SearchField LIKE ?")), words.size()) << sql.toStdString();
        EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_inValues.size(), size_t(words.size()));
        // The ESCAPE clause holds the only quotes the SQL may contain. It is removed from a copy,
        // since remove() changes its string; a quote or % left over would mean that part of a
        // search word or its pattern got into the text.
        const QString withoutEscapes = QString(sql).remove(QStringLiteral(" ESCAPE '\\'"));
        EXPECT_FALSE(withoutEscapes.contains(QLatin1Char('\'')) || sql.contains(QLatin1Char('%')))
            << sql.toStdString();
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // The last case left "m_on" as the search text, so asking for it again must start no task.
    const int queries = environment->tasks;
    grid->ChangeSearchText(QStringLiteral("m_on"));
    EXPECT_EQ(environment->tasks, queries) << "the same text queries not";
}

// LIKE's wildcards and its escape character are letters like any other in a search word.
TEST_F(LibraryGridQuery, WildcardsAndTheEscapeAreLettersInASearch) {
    // Numbers from 101 up stay clear of the fixture's tracks, and the index goes on from the end
    // of the master playlist.
    int uniqueID = 100;
    int index = int(FixtureTracks().size());
    for (const char* title :
         {"100% Pure", "100 Pure", "a_b", "axb", "back\\slash", "backxslash", "50%_off"}) {
        Track track;
        track.uniqueID = ++uniqueID;
        track.title = QString::fromUtf8(title);
        insertTrack(track);
        addToPlaylist(kMasterPlaylist, uniqueID, ++index);
    }
    select(kMasterPlaylist);
    // Most titles have a twin that a wildcard would find as well: "a_b" must not bring "axb", nor
    // "k\s" bring "backxslash". "\%" finds nothing, because the backslash must itself be in the
    // title. Names are in grid order, which puts 50 before 100, where a plain text comparison
    // would not.
    const struct {
        const char* search;
        QStringList names;
    } cases[] = {
        {"%", {"50%_off", "100% Pure"}},
        {"100%", {"100% Pure"}},
        {"_", {"50%_off", "a_b"}},
        {"a_b", {"a_b"}},
        {"%_", {"50%_off"}},
        {"\\", {"back\\slash"}},
        {"k\\s", {"back\\slash"}},
        {"\\%", {}},
        {"PURE 100", {"100 Pure", "100% Pure"}},
    };
    for (const auto& c : cases) {
        grid->ChangeSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(names(), c.names) << c.search;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(LibraryGridQuery, TheSortFallsBackToNameAndThePlaylistIndexColumnFollowsThePlaylist) {
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = 16;
    ModPrefs::PrefsLibraryColumnOrderByReversed = true;
    select(kOrdinaryPlaylist);
    EXPECT_EQ(grid->SortIndicatorColumn(), column(16));
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Don't Stop", "Hyper-ballad"})) << "the playlist's order";
    EXPECT_EQ(columnTexts(16), QStringList({"1", "2", "3"}));
    EXPECT_EQ(grid->ColumnWidth(column(16)), 44);
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, 16);

    for (int playlist : {kMasterPlaylist, kFolder}) {
        // Set again for each playlist, because the fallback rewrites both. Reversed starts as
        // false here, so finding it true afterwards shows that the fallback sets the direction
        // too.
        ModPrefs::PrefsLibraryColumnOrderByPermanentID = 16;
        ModPrefs::PrefsLibraryColumnOrderByReversed = false;
        select(playlist);
        EXPECT_EQ(grid->SortIndicatorColumn(), column(0)) << playlist;
        EXPECT_TRUE(grid->SortedBackwardsFlag());
        EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, 0);
        EXPECT_TRUE(ModPrefs::PrefsLibraryColumnOrderByReversed);
        EXPECT_EQ(grid->ColumnWidth(column(16)), 1) << "collapsed outside an ordinary playlist";
    }

    // A hidden sort column falls back the same way.
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = 12;
    // Column 12 is Year, which the default columns leave out.
    ModPrefs::PrefsLibraryColumnOrderByReversed = false;
    select(kMasterPlaylist);
    EXPECT_EQ(grid->SortIndicatorColumn(), column(0));
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, 0);

    // A header click's sort (Artist, then the other way) leaves the preferences to its caller.
    grid->RunQuery(0, 0, false, column(2), 1);
    EXPECT_EQ(columnTexts(2).mid(1, 4), QStringList({"Audrey Hepburn", "Björk", "Björk", "Björk"}));
    grid->RunQuery(0, 0, false, column(2), 0);
    EXPECT_EQ(columnTexts(2).first(), QStringLiteral("Studio"));
    EXPECT_FALSE(grid->SortedBackwardsFlag());
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, 0);

    ModPrefs::PrefsDisplayFontSizeSongLibrary = 13;
    // The ordinary playlist is chosen first, since elsewhere the "#" column stays at 1. The column
    // rebuild then takes up the new font size, widening it from 44 to 52.
    select(kOrdinaryPlaylist);
    grid->AddColumns(0, 0);
    EXPECT_EQ(grid->ColumnWidth(column(16)), 52);
    EXPECT_EQ(grid->DefaultRowHeight(), 19);
}

TEST_F(LibraryGridQuery, TheImportLockEmptiesAndTheReselectionRefills) {
    select(kMasterPlaylist);
    ASSERT_EQ(grid->Rows(), 11);
    grid->LockForImport();
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
    EXPECT_TRUE(grid->LockDrawing());
    // Text given under the lock is dropped, so the later refill shows all 11 rows and not just
    // those for "blue".
    grid->ChangeSearchText(QStringLiteral("blue"));
    EXPECT_EQ(grid->SQLSearchText(), QString()) << "not kept while locked";
    select(kMasterPlaylist);
    EXPECT_EQ(grid->Rows(), 0) << "no query while locked";

    // The tree is still empty when the grid unlocks; its reselection brings the rows back.
    rack.tree.roots = 0;
    grid->UnlockAfterImport();
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_FALSE(grid->LockDrawing());
    rack.tree.roots = 1;
    select(kMasterPlaylist);
    EXPECT_EQ(grid->Rows(), 11);
}

TEST_F(LibraryGridQuery, ATreeWithoutSourcesDropsTheResult) {
    select(kMasterPlaylist);
    rack.tree.roots = 0;
    grid->RunQuery(0, 0, true, -1, -1);
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
    EXPECT_EQ(grid->Rows(), 0);
    rack.tree.roots = 1;
    rack.tree.selected.reset();
    // Fills the grid again first, so that the query without a selection has rows to keep. No roots
    // drops the result; roots without a selection leave it alone.
    select(kMasterPlaylist);
    rack.tree.selected.reset();
    grid->RunQuery(0, 0, true, -1, -1);
    EXPECT_EQ(grid->Rows(), 11) << "a tree with sources but no selection keeps the rows";
}

TEST_F(LibraryGridQuery, AFailedQueryShowsOneBoxAndNoRows) {
    select(kMasterPlaylist);
    execute("ALTER TABLE PlaylistTracks RENAME TO PlaylistTracksAside", {});
    grid->ChangeSearchText(QStringLiteral("blue"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].startsWith(QStringLiteral("A database error occurred: ")));
    EXPECT_EQ(grid->Rows(), 0);
    // With no rows, row 1 is out of range and answers 0 instead of an old track's number.
    EXPECT_EQ(grid->RowItemData(1), 0);
    execute("ALTER TABLE PlaylistTracksAside RENAME TO PlaylistTracks", {});
    select(kMasterPlaylist);
    // The failed search's text was kept, so choosing the playlist again queries for "blue".
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Blue Train"}));
}

TEST_F(LibraryGridQuery, ASearchInsideTheErrorBoxRunsAfterIt) {
    select(kMasterPlaylist);
    execute("ALTER TABLE PlaylistTracks RENAME TO PlaylistTracksAside", {});
    boxes.SetWhileShown([this](const MessageDialog&) {
        // The table comes back before the new search, so the query that follows the box succeeds
        // and shows no box of its own.
        execute("ALTER TABLE PlaylistTracksAside RENAME TO PlaylistTracks", {});
        // The search timer fires while the box is up.
        grid->ChangeSearchText(QStringLiteral("train"));
    });
    {
        // The inner scope ends the watch as soon as the guarded call returns.
        const Watchdog watchdog(std::chrono::seconds(60));
        grid->ChangeSearchText(QStringLiteral("blue"));
    }
    EXPECT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(names(), QStringList({"Blue Train"})) << "the latest search's rows";
}

TEST_F(LibraryGridQuery, AnImportLockInsideTheErrorBoxEndsTheQueryAndTheLatestSearchFollows) {
    select(kMasterPlaylist);
    execute("ALTER TABLE PlaylistTracks RENAME TO PlaylistTracksAside", {});
    boxes.SetWhileShown([this](const MessageDialog&) {
        // Asked before the lock, so the text is kept, unlike a search made while locked. Its query
        // can't run under the lock and waits for the reselection after the unlock.
        grid->ChangeSearchText(QStringLiteral("moon"));
        // An import starts from inside the box and renames the table back.
        grid->LockForImport();
        execute("ALTER TABLE PlaylistTracksAside RENAME TO PlaylistTracks", {});
    });
    {
        const Watchdog watchdog(std::chrono::seconds(60));
        grid->ChangeSearchText(QStringLiteral("blue"));
    }
    EXPECT_EQ(boxes.Messages().size(), 1);
    // Still empty although the table is back: the lock also holds off the search asked for inside
    // the box.
    EXPECT_EQ(grid->Rows(), 0);
    rack.tree.roots = 0;
    grid->UnlockAfterImport();
    rack.tree.roots = 1;
    select(kMasterPlaylist);
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Moon River"}));
}

TEST_F(LibraryGridQuery, AQueryAskedForDuringTheWaitRunsOnceAfterIt) {
    select(kMasterPlaylist);
    int asked = 0;
    environment->onTask = [this, &asked] {
        // Only the first task asks, so the follow-up query's own task doesn't ask again. Both
        // searches arrive during one wait, and the later, "moon", replaces "blue".
        if (++asked == 1) {
            grid->ChangeSearchText(QStringLiteral("blue"));
            grid->ChangeSearchText(QStringLiteral("moon"));
        }
    };
    {
        const Watchdog watchdog(std::chrono::seconds(60));
        grid->ChangeSearchText(QStringLiteral("b"));
    }
    environment->onTask = nullptr;
    EXPECT_EQ(grid->SQLSearchText(), QStringLiteral("moon"));
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Moon River"}));
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

TEST_F(LibraryGridQuery, AFailureInsideTheQueryGivesBothLocksBack) {
    select(kMasterPlaylist);
    // A copy, so that giving it another Library leaves the fixture's holder as it was. With this
    // bare library the query throws part-way, which tests that the locks are released on the way
    // out.
    auto orphan = std::make_shared<iPlaylistInfoHolder>(*holder(kMasterPlaylist));
    orphan->Library = std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile);
    rack.tree.selected = orphan;
    EXPECT_THROW(grid->RunQuery(0, 0, true, -1, -1), NilObjectException);
    EXPECT_TRUE(KernelLockForTests::IsFree());
    EXPECT_NO_THROW({
        ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
        ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex();
    }) << "the properties lock is free";
    // Puts the fixture's own holder back in place of the orphan.
    select(kMasterPlaylist);
    EXPECT_EQ(grid->Rows(), 11) << "the next query runs";
}

} // namespace
