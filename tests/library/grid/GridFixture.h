#pragma once
// The library grid over a real song database file, in a test rack that holds the grid and a
// sources tree of the test's own: the test selects a playlist as the tree would, and the grid
// runs its query on the real background task. The fixture library holds tracks with
// apostrophes, accents, every rating edge, durations, track numbers with and without counts,
// a comment with a line feed, protected kinds with and without video, and blank fields.
#include "core/SystemConsole.h"
#include "library/ModLibraryColumns.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/LibraryFixtures.h"
#include "library/database/iDatabase.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/iPlaylistInfoHolder.h"
#include "library/sources/iBaseLibrary.h"
#include "library/sources/iBaseTrack.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "support/qt/CountingEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <functional>
#include <memory>
#include <tuple>

namespace gridtest {

// Counts the decks' turns and lets a test act in one, as a callback of the wait would.
class HookedEnvironment : public CountingEnvironment {
public:
    std::function<void()> onTask;
    void TaskAllChannels() override {
        CountingEnvironment::TaskAllChannels();
        if (onTask)
            onTask();
    }
};

// The sources tree as the grid reads it: root nodes and the selected node's playlist.
class FakeSourcesTree : public RackControl, public SourcesTreeControl {
public:
    int roots = 1;
    std::shared_ptr<const iPlaylistInfoHolder> selected;

    void Initialise() override {}
    void SetFontSizes() override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return 0; }
    void SetColumnWidth(int) override {}
    int RootNodeCount() const override { return roots; }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override { return selected; }
};

class GridTestRack : public Rack {
public:
    FakeSourcesTree tree;
    LibraryDataGrid* grid = nullptr;

    RackControl* Control(std::string_view name, int) const override {
        if (name == "RackSourcesTreeView")
            return const_cast<FakeSourcesTree*>(&tree);
        if (name == "RackLibraryDataGrid")
            return grid;
        return nullptr;
    }
    int CurrentCDPlayer() const override { return 1; }
    void SetCurrentTabbableControl(int) override {}
};

// One fixture track; blank texts and zeros where a test does not care.
struct Track {
    int uniqueID = 0;
    QString title, artist, album, kind;
    int rating = 0;
    int durationMs = 0;
    int trackNumber = 0, trackCount = 0;
    QString comments;
    bool hasVideo = false;
    int startPointMs = 0;
    int bpm1000 = 0;
    int autoGain = -1;
    int year = 0;
    // A file, unless a test says otherwise: an iTunes track without one cannot be played.
    QString location = QStringLiteral("file:///music/track.mp3");
};

// Playlists: the master playlist (type 0) holds every track, an ordinary playlist (type 10,
// shown as 2) three, a folder (type 9) none.
inline constexpr int kMasterPlaylist = 1;
inline constexpr int kOrdinaryPlaylist = 2;
inline constexpr int kFolder = 3;

inline const std::vector<Track>& FixtureTracks() {
    static const std::vector<Track> tracks = {
        {1, "Don't Stop", "Fleetwood Mac", "Rumours", "MPEG audio file", 0, 193000, 4, 11, "", false, 1500,
         118500, 128, 1977},
        {2, "Jóga", "Björk", "Homogenic", "MPEG audio file", 19, 305400, 3, 0, "", false, 50, 0, 100, 1997},
        {3, "Blue Moon", "The Marcels", "Blue Moon", "AAC audio file", 20, 59996, 0, 12, "", false, 83250,
         90000, 0, 0},
        {4, "Moon River", "Audrey Hepburn", "", "MPEG audio file", 99, 3600000, 0, 0, "", false, 59996, 0,
         255, 1961},
        {5, "Hyper-ballad", "Björk", "Post", "MPEG audio file", 100, 86400000, 5, 0, "", false, 0, 0, -1,
         1995},
        {6, "Blue Train", "John Coltrane", "Blue Train", "MPEG audio file", 120, 90061000, 1, 5, "", false, 0,
         0, -1, 0},
        {7, "Army of Me", "Björk", "Post", "MPEG audio file", 255, 234000, 1, 0, "a\nb", false, 0, 0, -1, 0},
        {8, "Protected Video", "Studio", "", "Protected MPEG-4 video file", 40, 60000, 0, 0, "", true, 0, 0,
         -1, 0},
        {9, "Video Clip", "Studio", "", "MPEG-4 video file", 60, 60000, 0, 0, "", true, 0, 0, -1, 0},
        {10, "Locked Song", "Studio", "", "Protected AAC audio file", 80, 60000, 0, 0, "", false, 0, 0, -1,
         0},
        {11, "", "", "", "", 0, 0, 0, 0, "", false, 0, 0, -1, 0},
    };
    return tracks;
}

// Default column preferences, as a first start gives them.
inline void DefaultColumnPreferences() {
    ModLibraryColumns::SetUpLibraryColumns();
    const int count = ModLibraryColumns::LastColumnIndex();
    ModPrefs::PrefsLibraryColumnShow = QList<bool>(count + 1, false);
    ModPrefs::PrefsLibraryColumnWidth = QList<int>(count + 1, 0);
    ModPrefs::PrefsLibraryColumnOrderIDs = QList<int>(count + 1, -1);
    for (int c = 1; c <= count; ++c) {
        const LibraryColumn& column = *ModLibraryColumns::LibraryColumns()[size_t(c)];
        ModPrefs::PrefsLibraryColumnShow[c] = column.ShowByDefault;
        ModPrefs::PrefsLibraryColumnWidth[c] = column.DefaultWidth;
        ModPrefs::PrefsLibraryColumnOrderIDs[c] = ModLibraryColumns::DefaultColumnOrderID(c);
    }
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = 0;
    ModPrefs::PrefsLibraryColumnOrderByReversed = true;
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 11;
}

// The LibraryColumns index of the column with that permanent ID.
inline int ColumnIndex(int permanentID) {
    return ModLibraryColumns::GetLibraryColumnIndexFromPermanentID(permanentID);
}

class GridTest : public librarytest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Subsystems installed;
        auto counting = std::make_unique<HookedEnvironment>();
        environment = counting.get();
        installed.audioEnvironment = std::move(counting);
        Subsystems::Install(std::move(installed));
        SystemConsole::SetSink([this](const QString& line) { console.append(line); });
        DefaultColumnPreferences();
        opened = open();
        ASSERT_TRUE(opened.ok);
        for (const Track& track : FixtureTracks())
            insertTrack(track);
        for (const auto& [id, type, name] :
             {std::tuple{kMasterPlaylist, 0, "Library"}, std::tuple{kOrdinaryPlaylist, 10, "Blue"},
              std::tuple{kFolder, 9, "Folder"}})
            execute("INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID, PersistentID) VALUES (?, "
                    "?, ?, ?)",
                    {QString::fromLatin1(name), int64_t(type), int64_t(id), QStringLiteral("P%1").arg(id)});
        int index = 0;
        for (const Track& track : FixtureTracks())
            addToPlaylist(kMasterPlaylist, track.uniqueID, ++index);
        index = 0;
        for (int uniqueID : {3, 1, 5})
            addToPlaylist(kOrdinaryPlaylist, uniqueID, ++index);
        library =
            std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("iTunes"));
        library->SetSongDatabase(opened.database);
        ModPrefs::SetMyRack(&rack);
        grid = std::make_unique<LibraryDataGrid>();
        rack.grid = grid.get();
        grid->resize(1000, 300);
        grid->show();
        grid->Initialise();
    }
    void TearDown() override {
        rack.grid = nullptr;
        grid.reset();
        ModPrefs::SetMyRack(nullptr);
        library.reset();
        close(opened);
        SystemConsole::SetSink(nullptr);
        LibraryTest::TearDown();
        Subsystems::Install(Subsystems());
    }

    void execute(const char* sql, const SqlValues& values) {
        const KernelLockHolder lock;
        opened.database->SQLExecute(ModV4CC::NSStr(QString::fromUtf8(sql)), values);
    }
    void insertTrack(const Track& t) {
        execute("INSERT INTO Tracks (UniqueID, Title, Artist, ArtistNoThe, Album, Kind, MyRating, Duration, "
                "TrackNumber, TrackCount, Comments, HasVideo, StartPoint, BPM, AutoGain, Year, SearchField, "
                "Location) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {int64_t(t.uniqueID), t.title, t.artist, iBaseTrack::ArtistNoThe(t.artist), t.album, t.kind,
                 int64_t(t.rating), int64_t(t.durationMs), int64_t(t.trackNumber), int64_t(t.trackCount),
                 t.comments, int64_t(t.hasVideo), int64_t(t.startPointMs), int64_t(t.bpm1000),
                 int64_t(t.autoGain), int64_t(t.year),
                 t.title + QLatin1Char(' ') + t.artist + QLatin1Char(' ') + t.album, t.location});
    }
    void addToPlaylist(int playlist, int uniqueID, int index) {
        execute("INSERT INTO PlaylistTracks (PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex) VALUES "
                "(?, ?, ?)",
                {int64_t(playlist), int64_t(uniqueID), int64_t(index)});
    }

    std::shared_ptr<iPlaylistInfoHolder> holder(int uniqueID) const {
        auto made = std::make_shared<iPlaylistInfoHolder>();
        made->UniqueID = uniqueID;
        made->PlaylistTypeID = uniqueID == kMasterPlaylist ? 0 : (uniqueID == kFolder ? 9 : 10);
        made->Library = library;
        return made;
    }
    // Selects the playlist as the tree's selection change does.
    void select(int playlistUniqueID) {
        rack.tree.selected = holder(playlistUniqueID);
        grid->RunQuery(0, 0, true, -1, -1);
    }

    QStringList headers() const {
        QStringList found;
        for (int k = 1; k <= grid->Cols(); ++k)
            found.append(grid->model()->headerData(k - 1, Qt::Horizontal, Qt::DisplayRole).toString());
        return found;
    }
    // The grid column showing the column of that permanent ID.
    int column(int permanentID) const {
        return grid->GetLoadedLibraryColumnIndexFromPermanentID(permanentID);
    }
    // The texts of one grid column, row by row.
    QStringList columnTexts(int permanentID) const {
        QStringList found;
        for (int row = 1; row <= grid->Rows(); ++row)
            found.append(grid->CellText(row, column(permanentID)));
        return found;
    }
    QStringList names() const { return columnTexts(0); }

    Opened opened;
    HookedEnvironment* environment = nullptr;
    QStringList console;
    std::shared_ptr<iBaseLibrary> library;
    GridTestRack rack;
    std::unique_ptr<LibraryDataGrid> grid;
};

} // namespace gridtest
