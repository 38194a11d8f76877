// Prints the cost of the library grid over a generated song database of 100,000 tracks
// (realistic lengths, some blank fields) held by the master playlist and, 5,000 of them, by an
// ordinary playlist; the grid 1000 x 600 pixels, offscreen, with the default columns:
// - first rows on screen: from a header click (Artist, then reversed) or a new search text (a
//   common and a rare word) until the new rows are painted, against the bare query: the same
//   SQL and bound words prepared and stepped to the end with SQLite's own API on the same file
//   (the same collation and LIKE), reading every column. Target: at most 1.3 times the bare
//   query (the wait's 10 ms polling step is idle time, which processor time leaves out).
// - scrolling page by page through the 100,000 rows, each page painted, against the same grid
//   widget over a model holding the same formatted texts and pictures in memory. Targets: at
//   most 1.5 times, and under 8 ms a page.
// Processor time of the process (the query's task included) of the best of several runs, the
// sides in turn: the task runs at the lowest share, which a busy machine would otherwise charge
// to it; wall times are printed beside. Exits with 1 when a target is missed. Build it without
// sanitizers (build/release).
#include "core/ModPrefs.h"
#include "core/Subsystems.h"
#include "library/ModLibraryColumns.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/ValentinaClass.h"
#include "library/database/iDatabase.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/grid/LibraryGridCellDelegate.h"
#include "library/grid/LibraryGridModel.h"
#include "library/grid/LibraryGridQuery.h"
#include "library/iPlaylistInfoHolder.h"
#include "library/sources/iBaseLibrary.h"
#include "sqlengine/Engine.h"
#include "support/BestTime.h"
#include "support/RawSongDatabase.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kTracks = 100'000;
constexpr int kPlaylistTracks = 5'000;
constexpr int kMaster = 1;
constexpr int kPlaylist = 2;
constexpr int kRuns = 5; // the best of several: the machine is shared

// The bare query: the grid's SQL and bound words stepped raw.
int64_t RawQuery(sqlite3* connection, const LibraryGridSelect& select) {
    std::vector<std::string> words;
    for (const SqlValue& value : select.values)
        words.push_back(std::get<QString>(value).toStdString());
    return testsupport::RawSongQuery(connection, select.sql.toStdString(), words);
}

// Words for titles, artists and albums, about 15 % of them beyond ASCII; "Zürich" is rare.
std::string Words(std::mt19937& random, int count) {
    static const char* const kWords[] = {
        "love", "night", "river",   "dance",     "fire",      "heart", "song", "dream",  "light", "city",
        "blue", "moon",  "Beyoncé", "Sigur Rós", "Motörhead", "東京",  "café", "Mañana", "baby",  "star"};
    std::string text;
    for (int index = 0; index < count; ++index) {
        // One word in about 2,000 is the rare one.
        const bool rare = random() % 2000 == 0;
        text += (index ? " " : "") + std::string(rare ? "Zürich" : kWords[random() % std::size(kWords)]);
    }
    return text;
}

// Fills the new database's tables raw: the tracks, the master playlist, an ordinary playlist.
void Fill(const std::string& path) {
    std::mt19937 random(7);
    sqlite3* raw = testsupport::RawSongConnection(path);
    sqlite3_stmt* track = nullptr;
    testsupport::CheckSqlite(
        sqlite3_prepare_v2(raw,
                           "INSERT INTO Tracks (Album, Artist, ArtistNoThe, Title, Genre, BPM, AutoGain, "
                           "StartPoint, Duration, TrackNumber, TrackCount, UniqueID, PersistentID, Kind, "
                           "MyRating, Year, SearchField) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "'MPEG audio file', ?, ?, ?)",
                           -1, &track, nullptr),
        "prepare track");
    sqlite3_stmt* entry = nullptr;
    testsupport::CheckSqlite(
        sqlite3_prepare_v2(raw, "INSERT INTO PlaylistTracks VALUES (?, ?, ?)", -1, &entry, nullptr),
        "prepare entry");
    testsupport::CheckSqlite(
        sqlite3_exec(raw,
                     "BEGIN; INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID) VALUES "
                     "('Library', 0, 1); INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID) "
                     "VALUES ('Warm-up', 10, 2)",
                     nullptr, nullptr, nullptr),
        "begin");
    const auto add = [&](int playlist, int uniqueID, int index) {
        sqlite3_bind_int64(entry, 1, playlist);
        sqlite3_bind_int64(entry, 2, uniqueID);
        sqlite3_bind_int64(entry, 3, index);
        testsupport::CheckSqlite(sqlite3_step(entry), "insert entry");
        sqlite3_reset(entry);
    };
    for (int number = 1; number <= kTracks; ++number) {
        // About one track in ten lacks its album, one in twenty its genre.
        const std::string album = random() % 10 == 0 ? std::string() : Words(random, 1 + random() % 4);
        const std::string artist = Words(random, 1 + random() % 3), title = Words(random, 1 + random() % 6);
        const std::string genre = random() % 20 == 0 ? std::string() : "House";
        const std::string persistentID = std::to_string(1'000'000'000'000ULL + unsigned(number));
        const std::string search = title + " " + artist + " " + album;
        int parameter = 1;
        for (const std::string* text : {&album, &artist, &artist, &title, &genre})
            sqlite3_bind_text(track, parameter++, text->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(track, parameter++, random() % 3 ? 90000 + int64_t(random() % 60000) : 0);
        sqlite3_bind_int64(track, parameter++, random() % 3 ? int64_t(random() % 256) : -1);
        sqlite3_bind_int64(track, parameter++, random() % 3 ? int64_t(random() % 20000) : -1);
        sqlite3_bind_int64(track, parameter++, 120000 + int64_t(random() % 480000));
        sqlite3_bind_int64(track, parameter++, 1 + int64_t(random() % 12));
        sqlite3_bind_int64(track, parameter++, random() % 2 ? 12 : 0);
        sqlite3_bind_int64(track, parameter++, number);
        sqlite3_bind_text(track, parameter++, persistentID.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(track, parameter++, int64_t(random() % 6) * 20);
        sqlite3_bind_int64(track, parameter++, random() % 4 ? 1970 + int64_t(random() % 55) : 0);
        sqlite3_bind_text(track, parameter, search.c_str(), -1, SQLITE_TRANSIENT);
        testsupport::CheckSqlite(sqlite3_step(track), "insert track");
        sqlite3_reset(track);
        add(kMaster, number, number);
    }
    for (int index = 1; index <= kPlaylistTracks; ++index)
        add(kPlaylist, 1 + int(random() % kTracks), index);
    testsupport::CheckSqlite(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_finalize(track);
    sqlite3_finalize(entry);
    sqlite3_close(raw);
}

class BenchTree : public RackControl, public SourcesTreeControl {
public:
    std::shared_ptr<const iPlaylistInfoHolder> selected;
    void Initialise() override {}
    void SetFontSizes() override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return 0; }
    void SetColumnWidth(int) override {}
    int RootNodeCount() const override { return 1; }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override { return selected; }
};

class BenchRack : public Rack {
public:
    BenchTree tree;
    RackControl* Control(std::string_view name, int) const override {
        return name == "RackSourcesTreeView" ? const_cast<BenchTree*>(&tree) : nullptr;
    }
    int CurrentCDPlayer() const override { return 1; }
    void SetCurrentTabbableControl(int) override {}
};

void DefaultColumns() {
    ModLibraryColumns::SetUpLibraryColumns();
    const int count = ModLibraryColumns::LastColumnIndex();
    ModPrefs::PrefsLibraryColumnShow = QList<bool>(count + 1, false);
    ModPrefs::PrefsLibraryColumnWidth = QList<int>(count + 1, 0);
    ModPrefs::PrefsLibraryColumnOrderIDs = QList<int>(count + 1, -1);
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 11;
    for (int c = 1; c <= count; ++c) {
        ModPrefs::PrefsLibraryColumnShow[c] = ModLibraryColumns::LibraryColumns()[size_t(c)]->ShowByDefault;
        ModPrefs::PrefsLibraryColumnWidth[c] = ModLibraryColumns::LibraryColumns()[size_t(c)]->DefaultWidth;
        ModPrefs::PrefsLibraryColumnOrderIDs[c] = ModLibraryColumns::DefaultColumnOrderID(c);
    }
}

bool Report(const char* what, double ours, double baseline, double target) {
    const double ratio = ours / baseline;
    std::printf("%-44s ours %8.2f ms  baseline %8.2f ms  ratio %.3f (target <= %.2f)%s\n", what, ours * 1e3,
                baseline * 1e3, ratio, target, ratio <= target ? "" : "  MISSED");
    return ratio <= target;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const testsupport::TempDir folder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(folder.path().string())));
    Subsystems::Install(Subsystems()); // no decks to serve while the query runs
    platform::sqlengine::RegisterClasses();
    ModV4CC::V4CC_Pool = std::make_unique<NSAutoreleasePool>();
    ModV4CC::V4CC_KernelMutex = std::make_unique<NSLock>();
    ModV4CC::V4CC_BackgroundQueryPropertiesMutex = std::make_unique<NSLock>();
    ModV4CC::V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
    ValentinaClass engineClass;
    ModV4CC::V4CC_ValentinaInstance = std::make_unique<Valentina>(engineClass.Instance());
    ModV4CC::V4CC_ValentinaInstance->InitWithCacheSize(ModV4CC::kCacheSize);
    ModV4CC::V4CC_GetQueueForBackgroundQuery();

    std::shared_ptr<iDatabase> database;
    bool created = false;
    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created) || !created)
        return 2;
    const std::string path = folder.path().string() + "/Quendal/iTunes library";
    database->Close();
    Fill(path);
    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created))
        return 2;
    auto library = std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile);
    library->SetSongDatabase(database);
    const auto playlist = [&library](int uniqueID) {
        auto holder = std::make_shared<iPlaylistInfoHolder>();
        holder->UniqueID = uniqueID;
        holder->PlaylistTypeID = uniqueID == kMaster ? 0 : 10;
        holder->Library = library;
        return holder;
    };

    DefaultColumns();
    BenchRack rack;
    ModPrefs::SetMyRack(&rack);
    rack.tree.selected = playlist(kMaster);
    LibraryDataGrid grid;
    grid.resize(1000, 600);
    grid.show();
    grid.Initialise();
    grid.RunQuery(0, 0, true, -1, -1);
    QApplication::processEvents();
    if (grid.Rows() != kTracks) {
        std::fprintf(stderr, "the grid shows %d rows\n", grid.Rows());
        return 2;
    }
    sqlite3* raw = testsupport::RawSongConnection(path);
    // The grid's query reads through the file mapped as the program's background query maps it.
    testsupport::CheckSqlite(sqlite3_exec(raw, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr),
                             "mmap_size");
    bool met = true;

    // --- First rows on screen ---------------------------------------------------------------
    const int artist = grid.GetLoadedLibraryColumnIndexFromPermanentID(2);
    const auto definition = [](int permanentID) {
        return ModLibraryColumns::LibraryColumns()[size_t(
            ModLibraryColumns::GetLibraryColumnIndexFromPermanentID(permanentID))];
    };
    const QString artistForward = definition(2)->SQLSortFieldNames;
    const QString artistBackward = definition(2)->SQLSortBackwardsFieldNames;
    const QString byName = definition(0)->SQLSortFieldNames;
    // A header click queries with the clicked column and direction; a search (after its pause)
    // queries with the preferences' sort.
    struct Case {
        const char* what;
        int playlist;
        QString search;
        int reversed; // -1: a search
    };
    const Case cases[] = {
        {"header click Artist, 100,000 tracks", kMaster, QString(), 1},
        {"header click Artist reversed, 100,000", kMaster, QString(), 0},
        {"search a common word, 100,000", kMaster, QStringLiteral("love"), -1},
        {"search a rare word, 100,000", kMaster, QStringLiteral("Zürich"), -1},
        {"header click Artist, 5,000 tracks", kPlaylist, QString(), 1},
        {"search a common word, 5,000", kPlaylist, QStringLiteral("love"), -1},
    };
    for (const Case& c : cases) {
        rack.tree.selected = playlist(c.playlist);
        ModPrefs::PrefsLibraryColumnOrderByPermanentID = 0;
        ModPrefs::PrefsLibraryColumnOrderByReversed = true;
        grid.ChangeSearchText(c.search);
        const bool click = c.reversed >= 0;
        const LibraryGridSelect select = BuildLibraryGridSelect(
            c.playlist, c.search, click ? (c.reversed ? artistForward : artistBackward) : byName);
        const auto ours = [&] {
            if (click)
                grid.RunQuery(0, 0, false, artist, c.reversed);
            else
                grid.RunQuery(0, 0, true, -1, -1);
            grid.viewport()->repaint();
        };
        const auto bare = [&] { RawQuery(raw, select); };
        const std::vector<double> best = testsupport::BestProcessorSecondsInTurn(kRuns, {ours, bare});
        const std::vector<double> wall = testsupport::BestWallSecondsInTurn(kRuns, {ours, bare});
        met = Report(c.what, best[0], best[1], 1.3) && met;
        std::printf("%-44s wall: ours %8.2f ms  baseline %8.2f ms\n", "", wall[0] * 1e3, wall[1] * 1e3);
    }

    // --- Scrolling page by page -------------------------------------------------------------
    rack.tree.selected = playlist(kMaster);
    grid.ChangeSearchText(QString());
    grid.RunQuery(0, 0, false, -1, -1);
    grid.ShowVerticalScrollbarIfNeeded();
    const int page = grid.RowsOnScreen();
    std::vector<LibraryGridRow> held(size_t(kTracks) + 1);
    for (int row = 1; row <= kTracks; ++row) {
        held[size_t(row)].itemData = grid.RowItemData(row);
        for (int column = 1; column <= grid.Cols(); ++column)
            held[size_t(row)].cells.push_back({grid.CellText(row, column), grid.CellPicture(row, column)});
    }
    const auto& gridModel = dynamic_cast<const LibraryGridModel&>(*grid.model());
    LibraryGridModel heldModel;
    LibraryDataGrid inMemory;
    heldModel.SetRowFiller([&held](int row, LibraryGridRow& filled) {
        filled = held[size_t(row)];
        return true;
    });
    std::vector<LibraryGridColumnLook> looks;
    for (int column = 1; column <= grid.Cols(); ++column)
        looks.push_back(gridModel.Column(column));
    heldModel.SetColumns(looks);
    heldModel.SetCellStyle(gridModel.CellFont(), gridModel.CellColour());
    heldModel.SetRows(kTracks);
    inMemory.setModel(&heldModel);
    inMemory.setItemDelegate(new LibraryGridCellDelegate(heldModel, &inMemory));
    inMemory.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inMemory.resize(1000, 600);
    for (int column = 1; column <= grid.Cols(); ++column)
        inMemory.SetColumnWidth(column, grid.ColumnWidth(column));
    inMemory.show();
    QApplication::processEvents();
    const auto scrollThrough = [page](LibraryDataGrid& view) {
        return [&view, page] {
            for (int first = 1; first <= kTracks; first += page) {
                view.verticalScrollBar()->setValue(first - 1);
                view.viewport()->repaint();
            }
        };
    };
    const std::vector<double> scrolling =
        testsupport::BestProcessorSecondsInTurn(3, {scrollThrough(grid), scrollThrough(inMemory)});
    met = Report("scrolling 100,000 rows page by page", scrolling[0], scrolling[1], 1.5) && met;
    const int pages = (kTracks + page - 1) / page;
    const double perPage = scrolling[0] / pages;
    std::printf("%-44s %8.3f ms a page over %d pages (target < 8 ms)%s\n", "scrolling, one page",
                perPage * 1e3, pages, perPage < 0.008 ? "" : "  MISSED");
    met = perPage < 0.008 && met;

    sqlite3_close(raw);
    ModPrefs::SetMyRack(nullptr);
    return met ? 0 : 1;
}
