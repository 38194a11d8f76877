// Building the sources tree from song-database files, and selecting a playlist again after a
// rebuild.
#include "TreeFixture.h"

#include "library/database/ModV4CC.h"
#include "library/tree/SourcesTreeIcons.h"
#include "support/qt/KernelLockForTests.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace treetest;

// SetUp writes the song databases that the tests build from; a test calls Initialise() for the
// first build and then LoadAllPlaylists() with a database and a playlist ID to rebuild and select
// again. IDs repeat between libraries, so only the pair names a playlist.
class SourcesTreeBuild : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        WriteLibraries();
    }
};

TEST_F(SourcesTreeBuild, RootThenDevicesThenFoldersSmartOrdinaryAndOrphans) {
    Tree().Initialise();
    const QString expected = QStringLiteral(R"(Library
Music
Movies
TV Shows
Videos
Podcasts
Audiobooks
Purchased
DJ iPod
  Music
  Crates
    Club
  Fresh
DJ Phone
  Chill
Gigs
  Sets
    Warm-ups
      Friday
  Recent
Top Rated
Bangers
Odd
Loop
  Inner
Yang
Ying
Lost)");
    EXPECT_EQ(Outline(Tree()), expected.split(QLatin1Char('\n')))
        << "no Party Shuffle, no type 0 under a device; folders in themselves or in each other go to the "
           "top; the master is the Library whatever its stored name";
    EXPECT_EQ(Selected(), "Library");
    // The whole build makes one query, however many nodes it adds.
    EXPECT_EQ(rack->grid.calls, QStringList{"RunQuery 0 0 1 -1 -1"});
}

TEST_F(SourcesTreeBuild, NodesCarryTheStoredPlaylistTheirIconAndWhiteText) {
    Tree().Initialise();
    // The shown text is what the node displays, the stored one is the name in the database. They
    // differ for built-in playlists such as type 4, and for a device node, which shows the
    // device's name over a stored "Library".
    struct Case {
        const char* shown;
        const char* stored;
        int type;
        int uniqueID;
        const char* parent;
        std::shared_ptr<RecordingSource> library;
    };
    const Case cases[] = {
        {"Library", "####!####", 0, 1, "", iTunesSource},
        {"Videos", "Stored videos", 4, 5, "", iTunesSource},
        {"Podcasts", "Stored podcasts", 5, 6, "", iTunesSource},
        {"Purchased", "iTunes Store", 7, 8, "", iTunesSource},
        {"Warm-ups", "Warm-ups", 9, 12, "F2", iTunesSource},
        {"Lost", "Lost", 11, 20, "MISSING", iTunesSource},
        {"Odd", "Odd", 12, 22, "", iTunesSource},
        {"Club", "Club", 11, 6, "DF", iPod},
        {"DJ iPod", "Library", 0, 0, "", iPod},
        {"DJ Phone", "Library", 0, 0, "", iPhone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const TreeViewNode* node = Find(Tree(), QString::fromUtf8(c.shown));
        ASSERT_NE(node, nullptr);
        const auto& holder = node->ItemData();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->Name, QString::fromUtf8(c.stored));
        EXPECT_EQ(holder->PlaylistTypeID, c.type);
        EXPECT_EQ(holder->UniqueID, c.uniqueID);
        EXPECT_EQ(holder->ParentPersistentID, QString::fromUtf8(c.parent));
        EXPECT_EQ(holder->Library, c.library);
        EXPECT_EQ(node->TextColor(), QColor(Qt::white));
        // ID 0 in a device library marks the node of the device itself; Club, ID 6 on the same
        // iPod, is an ordinary playlist node.
        const bool device = holder->Library->IsDeviceLibrary() && holder->UniqueID == 0;
        EXPECT_EQ(node->HasExpander(), !device);
        if (device)
            EXPECT_EQ(node->Image(), SourcesTreeIcons::DevicePicture(holder->Library->Kind()));
        else if (c.type < 12)
            EXPECT_EQ(node->Image(), SourcesTreeIcons::PlaylistIcon(c.type));
        else
            EXPECT_TRUE(node->Image().isNull()) << "a type past the icons has none";
    }
    // The loop compares each node only with DevicePicture for its own kind, which would hold even
    // if both kinds shared a picture.
    EXPECT_NE(SourcesTreeIcons::DevicePicture(LibrarySourceKind::iPod),
              SourcesTreeIcons::DevicePicture(LibrarySourceKind::iPhone));
}

TEST_F(SourcesTreeBuild, APlaylistInCollapsedFoldersIsOpenedSelectedAndScrolledTo) {
    Tree().Initialise();
    rack->window.show();
    QStringList opened;
    QObject::connect(&Tree(), &QTreeView::expanded, &Tree(),
                     [&opened](const QModelIndex& index) { opened << TreeViewModel::NodeAt(index)->Text(); });
    const TreeViewNode* friday = Find(Tree(), QStringLiteral("Friday"));
    EXPECT_EQ(Tree().IndexFromNode(friday), -1) << "inside collapsed folders";

    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 19);
    EXPECT_EQ(opened, (QStringList{"Gigs", "Sets", "Warm-ups"})) << "outer first";
    EXPECT_EQ(Selected(), "Friday");
    const QModelIndex index = Tree().currentIndex();
    EXPECT_TRUE(Tree().viewport()->rect().contains(Tree().visualRect(index))) << "scrolled into view";
    EXPECT_TRUE(Tree().updatesEnabled());
    // One query from Initialise() and one from the reload: opening three folders on the way adds
    // none.
    EXPECT_EQ(rack->grid.calls.size(), 2);
}

TEST_F(SourcesTreeBuild, ReselectionAndItsFallbacks) {
    Tree().Initialise();
    // This source is not among those the tree shows, so its database matches no node; holding it
    // keeps the pointer in the table valid.
    auto elsewhere = Source(LibrarySourceKind::iPod, QStringLiteral("Gone"));
    struct Case {
        const char* what;
        const iDatabase* database;
        int uniqueID;
        const char* selected;
    };
    // An ID that is gone falls back to its device's node, or to the Library for iTunes. Without a
    // database the ID is ignored: 18 is Bangers in iTunes, yet selects the Library.
    const Case cases[] = {
        {"a new iPod", iPod->SongDatabase().get(), 0, "DJ iPod"},
        {"a device playlist", iPod->SongDatabase().get(), 6, "Club"},
        {"nothing", nullptr, 0, "Library"},
        {"nothing, with an id", nullptr, 18, "Library"},
        {"a vanished iPod playlist", iPod->SongDatabase().get(), 999, "DJ iPod"},
        {"a vanished iTunes playlist", iTunesSource->SongDatabase().get(), 999, "Library"},
        {"a vanished source", elsewhere->SongDatabase().get(), 5, "Library"},
        {"a top-level playlist", iTunesSource->SongDatabase().get(), 18, "Bangers"},
    };
    // All cases run on one tree, so a selection that survived from the pass before would show: the
    // Library must follow Club.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree().LoadAllPlaylists(c.database, c.uniqueID);
        EXPECT_EQ(Selected(), c.selected);
    }
    Tree().LoadAllPlaylists(iPod->SongDatabase().get(), 0);
    EXPECT_FALSE(Tree().isExpanded(Tree().currentIndex())) << "the iPod node is not opened";
}

TEST_F(SourcesTreeBuild, TheImportLockKeepsTheTreeEmptyUntilUnlocked) {
    Tree().Initialise();
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 18);
    // Locking empties the tree and drops the selection, so whoever wants the same playlist
    // afterwards must have noted its database and ID before this call.
    Tree().LockForImport();
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    EXPECT_EQ(Tree().SelectedHolder(), nullptr);
    EXPECT_FALSE(Tree().updatesEnabled());
    Tree().LoadAllPlaylists(nullptr, 0);
    EXPECT_EQ(Tree().RootNodeCount(), 0) << "a device change during an import shows nothing";
    Tree().UnlockAfterImport(iTunesSource->SongDatabase().get(), 18);
    EXPECT_EQ(Selected(), "Bangers");
    EXPECT_TRUE(Tree().updatesEnabled());
}

TEST_F(SourcesTreeBuild, ADeviceComingOrGoingReloadsTheTreeAlone) {
    Tree().Initialise();
    LibraryBrowser& browser = *Subsystems::Current().libraryBrowser;
    // Forget the query of the first build, so that the checks below cover the two reloads alone.
    rack->grid.calls.clear();
    browser.LoadAllPlaylists({iPod->SongDatabase(), 0});
    EXPECT_EQ(Selected(), "DJ iPod");
    devices->iPods.clear();
    browser.LoadAllPlaylists({});
    EXPECT_EQ(Selected(), "Library");
    // The list's contains() compares whole lines; a device stands at the top level, so its line
    // has no indent.
    EXPECT_FALSE(Outline(Tree()).contains("DJ iPod"));
    // The grid follows the selection it is given, not the reload.
    EXPECT_FALSE(rack->grid.calls.contains("LockForImport"));
    EXPECT_FALSE(rack->grid.calls.contains("UnlockAfterImport"));
}

TEST_F(SourcesTreeBuild, NothingBeforeInitialiseOrWithoutARack) {
    Tree().LoadAllPlaylists(nullptr, 0);
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    ModPrefs::SetMyRack(nullptr);
    Tree().Initialise();
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    EXPECT_EQ(Tree().CurrentlyCollapsingNodeIndex, -1);
}

TEST_F(SourcesTreeBuild, WithoutAnyPlaylistOrDeviceNothingIsSelected) {
    iTunes->source = Source(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("Empty"));
    devices->iPods.clear();
    devices->iPhones.clear();
    Tree().Initialise();
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    EXPECT_EQ(Tree().SelectedNode(), nullptr);
    EXPECT_TRUE(rack->grid.calls.isEmpty());
}

TEST_F(SourcesTreeBuild, FontSizesApplyOnlyWhileTheTreeShows) {
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 12;
    Tree().SetFontSizes();
    // The text size tells that the new preference was ignored; the height is 18 for size 11 and
    // for 12 alike.
    EXPECT_EQ(Tree().TextSize(), 11) << "hidden";
    EXPECT_EQ(Tree().NodeHeight(), 18);
    rack->window.show();
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 14;
    Tree().Initialise();
    EXPECT_EQ(Tree().TextSize(), 14) << "every rebuild applies the preference";
    EXPECT_EQ(Tree().NodeHeight(), 20);
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 12;
    Tree().SetFontSizes();
    EXPECT_EQ(Tree().TextSize(), 12);
    EXPECT_EQ(Tree().NodeHeight(), 18);
    EXPECT_EQ(Tree().visualRect(Tree().currentIndex()).height(), 18);
}

// Ends the process when a test hangs, so that a hang shows as a failure instead of a time-out.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              // The predicate covers spurious wake-ups and a test that finishes before this thread
              // starts to wait. The result is false only if finished_ is still unset at the limit.
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fputs("Watchdog: the test hung\n", stderr);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex, or the change could fall between the predicate's check and the
            // wait, and the notification would be lost until the limit.
            finished_ = true;
        }
        done_.notify_one();
        // Destroying a std::thread that is still joinable would terminate the program.
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Must stay the last member: members are built in this order, and the thread uses the other
    // three as soon as it starts.
    std::thread thread_;
};

TEST_F(SourcesTreeBuild, ACallbackReadingASongDatabaseWhileTheTreeIsBuiltDoesNotHang) {
    int reads = 0;
    bool lockWasFree = true;
    environment->onTask = [&] {
        // Sampled before the read, and once false it stays false, so a single task run under the
        // lock fails the test.
        lockWasFree = lockWasFree && KernelLockForTests::IsFree();
        iPod->SongDatabase()->GetProperty(QStringLiteral("anything"));
        ++reads;
    };
    const Watchdog watchdog(std::chrono::seconds(60));
    Tree().Initialise();
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 19);
    EXPECT_GT(reads, 20) << "the decks are served once per playlist";
    EXPECT_TRUE(lockWasFree);
    EXPECT_EQ(Selected(), "Friday");
}

TEST_F(SourcesTreeBuild, AFailedSelectGivesTheKernelLockBack) {
    Tree().Initialise();
    {
        // The holder must be gone before the reload, or IsFree() below would see this lock and not
        // one left by the failed select.
        const KernelLockHolder lock;
        iPod->SongDatabase()->SQLExecute(ModV4CC::NSStr(QStringLiteral("DROP TABLE Playlists")));
    }
    EXPECT_ANY_THROW(Tree().LoadAllPlaylists(nullptr, 0));
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

} // namespace
