// The grid driven by the real sources tree: the tree's selection chooses the playlist, its
// display type chooses the sort fallback and the "#" column, the library browser's import lock
// empties both and the tree's reselection refills the grid, a tree rebuilt without sources
// drops the result, and a tree click inside a failed query's box runs after the box.
#include "TreeGridFixture.h"

namespace {

using namespace gridtest;

class LibraryGridOnTheTree : public TreeGridTest {};

// The grid's own Name order, compared row by row: the empty name comes first and Jóga stands
// between Hyper-ballad and Locked Song.
const QStringList kEveryName = {"",           "Army of Me",      "Blue Moon", "Blue Train",
                                "Don't Stop", "Hyper-ballad",    "Jóga",      "Locked Song",
                                "Moon River", "Protected Video", "Video Clip"};

TEST_F(LibraryGridOnTheTree, TheChosenPlaylistsTracksUnderTheDefaultColumns) {
    EXPECT_EQ(chosen(), QStringLiteral("Library")) << "the first build selects the library";
    EXPECT_EQ(headers(), QStringList({"#", "!", "Name", "Time", "Artist", "Album", "Genre", "BPM"}));
    EXPECT_EQ(names(), kEveryName);

    choose("Blue");
    // Name order and playlist order coincide in this playlist, so "#" reads 1, 2, 3 under either
    // sort.
    EXPECT_EQ(columnTexts(16), QStringList({"1", "2", "3"}));
    const QStringList blue = names();
    EXPECT_EQ(QSet<QString>(blue.begin(), blue.end()),
              QSet<QString>({"Blue Moon", "Don't Stop", "Hyper-ballad"}));
    choose("Folder");
    EXPECT_EQ(grid->Rows(), 0) << "a folder holds no tracks";
    choose("Library");
    EXPECT_EQ(grid->Rows(), 11);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(LibraryGridOnTheTree, TheSearchNarrowsWhicheverPlaylistTheTreeChooses) {
    grid->ChangeSearchText(QStringLiteral("blue"));
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Blue Train"}));
    choose("Blue");
    EXPECT_EQ(names(), QStringList({"Blue Moon"}));
    // Pasted into the SQL, this text would close a string and add an OR; taken as the words ') and
    // OR and ('a'='a, which must all be found, it matches no track.
    grid->ChangeSearchText(QStringLiteral("') OR ('a'='a"));
    EXPECT_EQ(grid->Rows(), 0);
    grid->ChangeSearchText(QStringLiteral("Don't"));
    EXPECT_EQ(names(), QStringList({"Don't Stop"}));
}

TEST_F(LibraryGridOnTheTree, ThePlaylistIndexSortHoldsOnlyOnAnOrdinaryPlaylist) {
    // Both preferences are set before the choice, because choosing a playlist runs the query that
    // reads them. Reversed true gives smallest first: the rows come out as 1, 2, 3.
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = 16;
    ModPrefs::PrefsLibraryColumnOrderByReversed = true;
    choose("Blue");
    EXPECT_EQ(grid->SortIndicatorColumn(), column(16));
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Don't Stop", "Hyper-ballad"})) << "the playlist's order";
    EXPECT_EQ(grid->ColumnWidth(column(16)), 44);

    choose("Library");
    EXPECT_EQ(grid->SortIndicatorColumn(), column(0)) << "Name, on the master playlist";
    // The fallback is written back to the preferences, 16 becoming 0, and the "#" column shrinks
    // from 44 to 1 instead of being removed.
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, 0);
    EXPECT_TRUE(ModPrefs::PrefsLibraryColumnOrderByReversed);
    EXPECT_EQ(grid->ColumnWidth(column(16)), 1);
}

TEST_F(LibraryGridOnTheTree, AnImportEmptiesBothAndTheReselectionRefillsTheGrid) {
    choose("Blue");
    LibraryBrowser& browser = *Subsystems::Current().libraryBrowser;
    // Taken before the lock, which empties the tree; the unlock needs it to choose Blue again.
    const PlaylistSelection selection = browser.SelectedPlaylist();
    browser.LockForImport();
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);

    browser.UnlockAfterImport(selection);
    EXPECT_EQ(chosen(), QStringLiteral("Blue"));
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_FALSE(grid->LockDrawing());
}

TEST_F(LibraryGridOnTheTree, ATreeRebuiltWithoutSourcesDropsTheResult) {
    ASSERT_EQ(grid->Rows(), 11);
    iTunes->source.reset(); // the library went away
    Tree().LoadAllPlaylists(nullptr, 0);
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    // With no root in the tree the query must drop the old cursor, not keep the eleven rows.
    grid->RunQuery(0, 0, true, -1, -1);
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
}

TEST_F(LibraryGridOnTheTree, ATreeClickInsideTheErrorBoxRunsAfterIt) {
    // Without this table the next query fails and shows the box. The callback restores the table
    // before it clicks, so the click's query succeeds and no second box follows.
    execute("ALTER TABLE PlaylistTracks RENAME TO PlaylistTracksAside", {});
    boxes.SetWhileShown([this](const MessageDialog&) {
        execute("ALTER TABLE PlaylistTracksAside RENAME TO PlaylistTracks", {});
        choose("Blue");
    });
    grid->ChangeSearchText(QStringLiteral("o"));
    EXPECT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(chosen(), QStringLiteral("Blue"));
    // The search for "o" still holds: Hyper-ballad has none in its name, but its search field also
    // matches "post".
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Don't Stop", "Hyper-ballad"})) << "the click's rows";
}

} // namespace
