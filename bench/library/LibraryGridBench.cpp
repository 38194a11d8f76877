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
// Processor time of the process (the query's task included): the task runs at the lowest
// share, which a busy machine would otherwise charge to it; wall times are printed beside. The
// bare query runs on a task of the same weight: preempted as often, it refills its caches as
// often, which costs processor time too. Everything runs on one core, the tasks started
// meanwhile too: a machine's cores need not run at one speed (one query took 67 ms on one
// core and 112 ms on another of the same machine), and sides whose tasks landed on different
// cores measured the cores (a rare word's ratio went from 0.75 to 1.86 between runs). The
// sides run in turns round after round; each figure is the median of the rounds' ratios with
// its noise margin. Exits with 1 when a target is missed by more than the margin. Build it
// without sanitizers (build/release).
#include "library/ModLibraryColumns.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/grid/LibraryGridCellDelegate.h"
#include "library/grid/LibraryGridModel.h"
#include "library/grid/LibraryGridQuery.h"
#include "library/iPlaylistInfoHolder.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "support/AtTaskWeight.h"
#include "support/Medians.h"
#include "support/OneCore.h"
#include "support/RawSongDatabase.h"
#include "support/TempDir.h"
#include "support/qt/InProcessSongEngine.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kTracks = 100'000;
constexpr int kPlaylistTracks = 5'000;
constexpr int kMaster = 1;
constexpr int kPlaylist = 2;
constexpr int kRounds = 9;
constexpr int kScrollRounds = 3;
// The weight of the background query's task (BackgroundQueries).
constexpr uint32_t kQueryTaskWeight = 1;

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
        if (index > 0)
            text += ' ';
        text += rare ? "Zürich" : kWords[random() % std::size(kWords)];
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

// Prints the medians of ours and the baseline's seconds and the rounds' ratio; whether it is
// within the target.
bool Report(const char* what, const std::vector<double>& ours, const std::vector<double>& baseline,
            double target) {
    const testsupport::Figure ratio = testsupport::RatioFigure(ours, baseline);
    std::printf("%-40s ours %7.2f ms  baseline %7.2f ms  %s\n", what, testsupport::Median(ours) * 1e3,
                testsupport::Median(baseline) * 1e3,
                testsupport::RatioText(ratio, ours.size(), target).c_str());
    return ratio.met(target);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const testsupport::TempDir folder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(folder.path().string())));
    if (!testsupport::StartInProcessSongEngine())
        return 2;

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
    const testsupport::OneCore core;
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
        const auto bare = [&] {
            testsupport::RunAtTaskWeight(kQueryTaskWeight, [&] { RawQuery(raw, select); });
        };
        // Each run's processor seconds, its wall seconds kept beside.
        std::vector<std::vector<double>> wall(2);
        const auto timed = [&wall](size_t side, const std::function<void()>& work) {
            return [&wall, side, work] {
                double processor = 0;
                wall[side].push_back(
                    testsupport::WallSeconds([&] { processor = testsupport::ProcessorSeconds(work); }));
                return processor;
            };
        };
        const std::vector<std::vector<double>> seconds =
            testsupport::InTurns(kRounds, {timed(0, ours), timed(1, bare)});
        met = Report(c.what, seconds[0], seconds[1], 1.3) && met;
        std::printf("%-40s wall: ours %7.2f ms  baseline %7.2f ms (medians)\n", "",
                    testsupport::Median(wall[0]) * 1e3, testsupport::Median(wall[1]) * 1e3);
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
    const std::vector<std::vector<double>> scrolling =
        testsupport::ProcessorSecondsInTurns(kScrollRounds, {scrollThrough(grid), scrollThrough(inMemory)});
    met = Report("scrolling 100,000 rows page by page", scrolling[0], scrolling[1], 1.5) && met;
    const int pages = (kTracks + page - 1) / page;
    // Milliseconds a page, round by round.
    const testsupport::Figure perPage =
        testsupport::Figure::Of(testsupport::Scaled(scrolling[0], pages / 1e3));
    std::printf("%-40s ms a page over %d pages: %.3f +- %.3f (target <= 8): %s\n", "scrolling, one page",
                pages, perPage.median, perPage.noise, perPage.verdict(8));
    met = perPage.met(8) && met;

    sqlite3_close(raw);
    ModPrefs::SetMyRack(nullptr);
    return met ? 0 : 1;
}
