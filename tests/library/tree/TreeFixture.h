/*
 * Lets tests drive the sources tree without a player or devices and read back what it asked of its
 * surroundings. TreeTest first installs fake subsystems, then creates a TreeRack, which registers
 * itself as the current rack so that its controls can be looked up by name. WriteLibraries fills
 * the databases and hands the sources to the fakes; a test calls it before initialising the tree.
 * After that the calls lists of the sources and the grid tell in order what happened, while Find,
 * Selected and Outline show the tree's own state. TearDown takes things apart in the opposite
 * order.
 */
#pragma once
// The real sources tree in a small rack of its own (a recording grid, the library splitter),
// over real song-database files: an iTunes library and any number of fake iPods and iPhones,
// each source recording the change tests and parses an import asks of it. Playlists are
// written straight into a source's Playlists table.
#include "core/AppProgressWindow.h"
#include "library/RackLibraryBrowser.h"
#include "library/RackLibrarySplitter.h"
#include "library/database/LibraryFixtures.h"
#include "library/database/iDatabase.h"
#include "library/sources/iBaseLibrary.h"
#include "library/tree/SourcesTreeView.h"
#include "prefs/ModPrefs.h"
#include "roles/library/iTunesLibrary.h"
#include "subsystems/Subsystems.h"
#include "support/qt/CountingEnvironment.h"

#include <QApplication>
#include <functional>
#include <vector>

// Readable failures for the tests' lists and texts.
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '"' << list.join(QStringLiteral("\", \"")).toStdString() << '"';
}
// It stands in the global namespace beside QString, where GoogleTest finds it by the argument's
// type.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace treetest {

// A source whose reader changes nothing: it records the calls an import makes of it.
class RecordingSource : public iBaseLibrary {
public:
    using iBaseLibrary::iBaseLibrary;
    // Kept in the order of the calls and not cleared by the source itself, so a test compares
    // everything since the source was made or the list last cleared.
    QStringList calls;
    // Reports no change, so an import that depends on a change ends after "check", and a "parse"
    // in the list means that the import was forced.
    bool FileHasChangedSinceLastSuccessfulParse() override {
        calls << QStringLiteral("check");
        return false;
    }
    // Claims success without touching the database, so a tree rebuilt after the import finds the
    // same playlists as before.
    bool ParseLibrary(bool, bool, bool) override {
        calls << QStringLiteral("parse");
        return true;
    }

protected:
    // Records the code the import was started with, such as "fetch 3", and starts nothing, so no
    // import follows by itself.
    void StartPhoneFetch(ImportCaller caller) override {
        calls << QStringLiteral("fetch %1").arg(uint32_t(caller));
    }
};

// Source is the one method here with something to give; the rest answer with fixed or empty
// values, so no library file is searched for or read.
class FakeiTunes : public iTunesLibrary {
public:
    // Null until WriteLibraries sets it, which is the state of a program without an iTunes
    // library.
    std::shared_ptr<iBaseLibrary> source;
    bool CreateLibrary() override { return true; }
    bool FindLibraryFile() override { return false; }
    FolderItem LibraryFile() const override { return {}; }
    void SetLibraryFile(const FolderItem&) override {}
    QString GetLibraryFileLastSuccessfulParse() const override { return {}; }
    void UpdateFromFile(uint32_t) override {}
    void CloseDatabase() override {}
    std::shared_ptr<iBaseLibrary> Source() const override { return source; }
};

// The connected devices are what a test puts into the two lists. Finding, updating and closing do
// nothing, so the lists stay as set throughout an import.
class FakeDevices : public DeviceLibraries {
public:
    std::vector<std::shared_ptr<iBaseLibrary>> iPods;
    std::vector<std::shared_ptr<iBaseLibrary>> iPhones;
    void FindAllConnectediPods() override {}
    void UpdateAllConnectediPods(uint32_t) override {}
    void CloseAllConnectediPods() override {}
    void InstalliPhoneConnectorThreadMessageProc() override {}
    void FindAllConnectediPhones() override {}
    void CloseAllConnectediPhones() override {}
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const override { return iPods; }
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPhones() const override { return iPhones; }
};

// Counts the decks' turns, and runs what a time-base callback would at each.
class HookedEnvironment : public CountingEnvironment {
public:
    // Empty unless a test sets it. It runs in the middle of whatever work gave the decks their
    // turn, so a test can look at or change state at that point.
    std::function<void()> onTask;
    // The turn is counted first, so the callback already sees a count that includes it.
    void TaskAllChannels() override {
        CountingEnvironment::TaskAllChannels();
        if (onTask)
            onTask();
    }
};

// The grid as the tree drives it: its queries, and the import lock it is given.
class RecordingGrid : public RackControl, public LibraryGridControl, public RackLibraryGridRebuild {
public:
    // Queries and locks share one list, so that their order against each other can be checked too.
    QStringList calls;
    void Initialise() override {}
    void ShowHorizontalScrollbarIfNeeded(bool) override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    // The arguments are written in order with the flag as 0 or 1: RunQuery(0, 0, true, -1, -1)
    // becomes "RunQuery 0 0 1 -1 -1".
    void RunQuery(int h, int v, bool lockDrawing, int sortColumn, int reversed) override {
        calls << QStringLiteral("RunQuery %1 %2 %3 %4 %5")
                     .arg(h)
                     .arg(v)
                     .arg(lockDrawing)
                     .arg(sortColumn)
                     .arg(reversed);
    }
    void LockForImport() override { calls << QStringLiteral("LockForImport"); }
    void UnlockAfterImport() override { calls << QStringLiteral("UnlockAfterImport"); }
    void AddColumns(int, int) override {}
    // The grid stays empty and without a selection whatever is queried; the tests go by the calls
    // and not by results.
    int RowCount() const override { return 0; }
    int SelectedRowCount() const override { return 0; }
    std::vector<int> SelectedRows() const override { return {}; }
    uint32_t RowUniqueID(int) const override { return 0; }
    void SelectAll() override {}
    void SelectNone() override {}
};

// Answers the lookups of controls by name that the library code makes of the current rack.
class TreeRack : public Rack {
public:
    // Declared before the tree and the splitter, whose initialisers need a finished parent. As
    // their parent it also deletes them, so the rack has no delete of its own.
    QWidget window;
    SourcesTreeView* tree = new SourcesTreeView(&window);
    RackLibrarySplitter* splitter = new RackLibrarySplitter(&window);
    RecordingGrid grid;
    int splitterPaints = 0;

    TreeRack() {
        window.resize(400, 400);
        tree->setObjectName(QStringLiteral("RackSourcesTreeView"));
        tree->setGeometry(0, 0, 186, 156);
        splitter->setGeometry(200, 0, 16, 16);
        // Counts the splitter's paint requests in place of drawing, which is how a test sees that
        // a redraw was asked for.
        splitter->PaintHandler = [this] { ++splitterPaints; };
        // Comes last, so that the rack can be found once its controls are named and placed.
        ModPrefs::SetMyRack(this);
    }
    // Runs before the members are destroyed, so no lookup can reach a rack that is half gone.
    ~TreeRack() override { ModPrefs::SetMyRack(nullptr); }
    // The names must match exactly and the index is ignored. Any other name gives null.
    RackControl* Control(std::string_view name, int) const override {
        if (name == "RackSourcesTreeView")
            return tree;
        // The method is const but callers get a control they may change, hence the cast; the tree
        // and the splitter are pointers and need none.
        if (name == "RackLibraryDataGrid")
            return const_cast<RecordingGrid*>(&grid);
        if (name == "RackLibrarySplitter")
            return splitter;
        return nullptr;
    }
    int CurrentCDPlayer() const override { return 1; }
    void SetCurrentTabbableControl(int) override {}
};

// The first node of the tree shown with that text, depth first, or null.
inline TreeViewNode* Find(const SourcesTreeView& tree, const QString& text) {
    // A lambda cannot name itself, so it is passed along as its own first argument to recurse.
    const auto search = [&text](const auto& self, TreeViewNode& node) -> TreeViewNode* {
        if (node.Text() == text)
            return &node;
        for (int i = 0; i < node.NodeCount(); ++i)
            if (TreeViewNode* found = self(self, *node.Node(i)))
                return found;
        return nullptr;
    };
    // Roots are searched in order and the first match wins. Music and Party Shuffle occur in both
    // the iTunes library and the iPod, so those names give the node under the earlier root.
    for (int i = 0; i < tree.RootNodeCount(); ++i)
        if (TreeViewNode* found = search(search, *tree.RootNodes(i)))
            return found;
    return nullptr;
}

class TreeTest : public librarytest::LibraryTest {
protected:
    // These three point into objects that the installed Subsystems own. They are valid from SetUp
    // until TearDown installs an empty set.
    HookedEnvironment* environment = nullptr;
    FakeiTunes* iTunes = nullptr;
    FakeDevices* devices = nullptr;
    // Every database made by Source is kept here, so that TearDown can close it.
    std::vector<Opened> opened;
    std::unique_ptr<TreeRack> rack;

    void SetUp() override {
        LibraryTest::SetUp();
        // The whole set is put together first and installed in one step. The plain pointers are
        // taken before each object is moved away, since the unique pointers are empty afterwards.
        Subsystems installed;
        auto hooked = std::make_unique<HookedEnvironment>();
        environment = hooked.get();
        installed.audioEnvironment = std::move(hooked);
        auto fakeiTunes = std::make_unique<FakeiTunes>();
        iTunes = fakeiTunes.get();
        installed.iTunes = std::move(fakeiTunes);
        auto fakeDevices = std::make_unique<FakeDevices>();
        devices = fakeDevices.get();
        installed.deviceLibraries = std::move(fakeDevices);
        installed.libraryBrowser = std::make_unique<RackLibraryBrowser>();
        Subsystems::Install(std::move(installed));
        // These preferences are shared by the whole program, so they are set for each test and do
        // not depend on what an earlier one left. The fixed font size also keeps the row sizes
        // comparable.
        ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt = false;
        ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt = false;
        ModPrefs::PrefsDisplayFontSizeSongLibrary = 11;
        // Made after the subsystems are installed, so that the controls find the fakes from the
        // start.
        rack = std::make_unique<TreeRack>();
    }
    void TearDown() override {
        // An import may leave a progress window open, which would otherwise last into the next
        // test. The list of windows is a copy, so closing one does not upset the loop.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<AppProgressWindow*>(widget))
                widget->close();
        // The rack goes while the subsystems still exist, then the fakes, and the databases are
        // closed after both have let go of them.
        rack.reset();
        Subsystems::Install(Subsystems());
        for (Opened& database : opened)
            close(database);
        LibraryTest::TearDown();
    }

    SourcesTreeView& Tree() { return *rack->tree; }

    // Null until WriteLibraries runs. The fixture shares ownership with the fakes, so a test can
    // read the calls at any time.
    std::shared_ptr<RecordingSource> iTunesSource, iPod, iPhone;

    // The iTunes library with every playlist type, nested folders, a playlist of a missing
    // folder, a folder in itself and two folders in each other; an iPod and an iPhone. The
    // master bears the name iTunes 12.2 to 12.5 give it.
    void WriteLibraries() {
        iTunesSource = Source(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("iTunes library"));
        // The fields are name, type, unique ID, persistent ID and the parent's persistent ID.
        // Nesting goes by the persistent IDs: Friday (19) names F3, Warm-ups, which names F2,
        // Sets, which names F1, Gigs. Loop names itself, Ying and Yang name each other, and Lost
        // names a folder that no row has. Tests use the unique IDs, so renumbering a row means
        // changing them as well.
        Write(*iTunesSource, {{"####!####", 0, 1, "P0", ""},     {"Music", 1, 2, "P1", ""},
                              {"Movies", 2, 3, "P2", ""},        {"TV Shows", 3, 4, "P3", ""},
                              {"Stored videos", 4, 5, "P4", ""}, {"Stored podcasts", 5, 6, "P5", ""},
                              {"Audiobooks", 6, 7, "P6", ""},    {"iTunes Store", 7, 8, "P7", ""},
                              {"Party Shuffle", 8, 9, "P8", ""}, {"Gigs", 9, 10, "F1", ""},
                              {"Sets", 9, 11, "F2", "F1"},       {"Warm-ups", 9, 12, "F3", "F2"},
                              {"Loop", 9, 13, "F4", "F4"},       {"Ying", 9, 14, "F5", "F6"},
                              {"Yang", 9, 15, "F6", "F5"},       {"Top Rated", 10, 16, "S1", ""},
                              {"Recent", 10, 17, "S2", "F1"},    {"Bangers", 11, 18, "L1", ""},
                              {"Friday", 11, 19, "L2", "F3"},    {"Lost", 11, 20, "L3", "MISSING"},
                              {"Inner", 11, 21, "L4", "F4"},     {"Odd", 12, 22, "X1", ""}});
        iTunes->source = iTunesSource;
        iPod = Source(LibrarySourceKind::iPod, QStringLiteral("DJ iPod"));
        // Unique IDs start again at 1 in each source: 6 is Club here and Stored podcasts in the
        // iTunes library. A playlist is therefore known by its database and ID together.
        Write(*iPod, {{"DJ iPod", 0, 1, "D0", ""},
                      {"Music", 1, 2, "D1", ""},
                      {"Party Shuffle", 8, 3, "D8", ""},
                      {"Crates", 9, 4, "DF", ""},
                      {"Fresh", 10, 5, "DS", ""},
                      {"Club", 11, 6, "DL", "DF"}});
        devices->iPods = {iPod};
        iPhone = Source(LibrarySourceKind::iPhone, QStringLiteral("DJ Phone"));
        Write(*iPhone, {{"DJ Phone", 0, 1, "H0", ""}, {"Chill", 11, 2, "H1", ""}});
        devices->iPhones = {iPhone};
    }

    // A source of that kind over a new song database of that name.
    std::shared_ptr<RecordingSource> Source(LibrarySourceKind kind, const QString& name) {
        opened.push_back(open(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(opened.back().ok);
        auto source = std::make_shared<RecordingSource>(kind, name);
        source->SetSongDatabase(opened.back().database);
        return source;
    }

    struct Playlist {
        const char* name;
        int type;
        int uniqueID;
        const char* persistentID;
        const char* parentPersistentID;
    };
    static void Write(iBaseLibrary& source, const std::vector<Playlist>& playlists) {
        // Held until the last row is in, so the rows go in under a single lock. The values are
        // bound to the question marks, so a quote in a name cannot break the statement.
        const KernelLockHolder lock;
        for (const Playlist& p : playlists)
            source.SongDatabase()->SQLExecute(
                ModV4CC::NSStr(
                    QStringLiteral("INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID, "
                                   "PersistentID, ParentPersistentID) VALUES (?, ?, ?, ?, ?)")),
                {QString::fromUtf8(p.name), int64_t(p.type), int64_t(p.uniqueID),
                 QString::fromUtf8(p.persistentID), QString::fromUtf8(p.parentPersistentID)});
    }

    // The whole tree, a node a line, two spaces deeper for each level.
    static QStringList Outline(const SourcesTreeView& tree) {
        QStringList lines;
        // Follows the nodes and not the visible rows, so the contents of collapsed folders are
        // listed too. A node two levels down gets four spaces before its text.
        const auto add = [&lines](const auto& self, const TreeViewNode& node, int depth) -> void {
            lines << QString(depth * 2, QLatin1Char(' ')) + node.Text();
            for (int i = 0; i < node.NodeCount(); ++i)
                self(self, *node.Node(i), depth + 1);
        };
        for (int i = 0; i < tree.RootNodeCount(); ++i)
            add(add, *tree.RootNodes(i), 0);
        return lines;
    }

    // Gives "(none)" when nothing is selected, so that a failed comparison reads clearly and no
    // null node is used.
    QString Selected() const {
        const TreeViewNode* node = rack->tree->SelectedNode();
        return node != nullptr ? node->Text() : QStringLiteral("(none)");
    }
};

} // namespace treetest
