// Prints the cost of opening a song database and of the library grid's background query
// against SQLite's own API on the same file, both measured in this run, on a library of
// 100,000 tracks in one playlist:
// - opening the existing database (schema version read, opened, checked, tables bound, the
//   three trial selects made) against the three trial selects stepped to their end raw, with
//   the same collation. Target: at most 0.05 times: the trial selects are prepared, they do
//   not sort the library at every start.
// - the grid's sorted whole-playlist query on its background task, every row read into the
//   cursor and the task awaited, against the same SQL stepped raw reading every column.
//   Target: at most 1.2 times.
// Both sides are timed in processor time of the process (the task's included): the task runs
// at the lowest share, which a busy machine would otherwise charge to it. Exits with 1 when a
// target is missed. Build it without sanitizers (build/release).
#include "core/Subsystems.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/ValentinaClass.h"
#include "sqlengine/Engine.h"
#include "support/BestTime.h"
#include "support/RawSongDatabase.h"
#include "support/TempDir.h"

#include <QFile>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kTracks = 100'000;
constexpr int kRuns = 5; // the best of several: the machine is shared

const char* const kTrialSelects[] = {
    "SELECT * FROM Playlists ORDER BY PlaylistTypeID, PlaylistName",
    "SELECT * FROM PlaylistTracks",
    "SELECT * FROM Tracks ORDER BY Title, ArtistNoThe, Album, TrackNumber",
};
const char* const kPlaylistQuery =
    "SELECT * FROM Tracks, PlaylistTracks WHERE PlaylistTracks.TrackUniqueIDPtr = Tracks.UniqueID"
    " AND PlaylistTracks.PlaylistUniqueIDPtr = 1 ORDER BY Title, ArtistNoThe, Album, TrackNumber";

// Words for titles, artists and albums, about 15 % of them beyond ASCII.
std::string Words(std::mt19937& random, int count) {
    static const char* const kWords[] = {
        "love", "night", "river",   "dance",     "fire",      "heart", "song", "dream",  "light",  "city",
        "blue", "moon",  "Beyoncé", "Sigur Rós", "Motörhead", "東京",  "café", "Mañana", "Zürich", "star"};
    std::string text;
    for (int index = 0; index < count; ++index)
        text += (index ? " " : "") + std::string(kWords[random() % std::size(kWords)]);
    return text + " " + std::to_string(random() % 20);
}

// Fills the new database's tables raw: the tracks, one playlist holding them all.
void Fill(const std::string& path) {
    std::mt19937 random(7);
    sqlite3* raw = testsupport::RawSongConnection(path);
    sqlite3_stmt* track = nullptr;
    testsupport::CheckSqlite(
        sqlite3_prepare_v2(
            raw,
            "INSERT INTO Tracks (Album, AlbumIsNotBlank, Artist, ArtistIsNotBlank, ArtistNoThe,"
            " Title, Genre, Location, BPM, AutoGain, StartPoint, Duration, TrackNumber, UniqueID,"
            " PersistentID, Kind, SearchField) VALUES (?, 1, ?, 1, ?, ?, 'House', ?, ?, -1, -1, ?,"
            " ?, ?, ?, 'MPEG audio file', ?)",
            -1, &track, nullptr),
        "prepare track");
    sqlite3_stmt* entry = nullptr;
    testsupport::CheckSqlite(
        sqlite3_prepare_v2(raw, "INSERT INTO PlaylistTracks VALUES (1, ?, ?)", -1, &entry, nullptr),
        "prepare entry");
    testsupport::CheckSqlite(
        sqlite3_exec(raw,
                     "BEGIN; INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID)"
                     " VALUES ('Library', 0, 1)",
                     nullptr, nullptr, nullptr),
        "begin");
    for (int number = 1; number <= kTracks; ++number) {
        const std::string album = Words(random, 3), artist = Words(random, 2), title = Words(random, 3);
        const std::string location = "file:///home/dj/Music/" + artist + "/" + album + "/" + title + ".mp3";
        const std::string persistentID = std::to_string(1'000'000'000'000ULL + unsigned(number));
        const std::string search = album + " " + artist + " " + title;
        int parameter = 1;
        for (const std::string* text : {&album, &artist, &artist, &title, &location})
            sqlite3_bind_text(track, parameter++, text->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(track, parameter++, 90000 + int64_t(random() % 60000));
        sqlite3_bind_int64(track, parameter++, 180000 + int64_t(random() % 240000));
        sqlite3_bind_int64(track, parameter++, 1 + int64_t(random() % 12));
        sqlite3_bind_int64(track, parameter++, number);
        sqlite3_bind_text(track, parameter++, persistentID.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(track, parameter, search.c_str(), -1, SQLITE_TRANSIENT);
        testsupport::CheckSqlite(sqlite3_step(track), "insert track");
        sqlite3_reset(track);
        sqlite3_bind_int64(entry, 1, number);
        sqlite3_bind_int64(entry, 2, number);
        testsupport::CheckSqlite(sqlite3_step(entry), "insert entry");
        sqlite3_reset(entry);
    }
    testsupport::CheckSqlite(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_finalize(track);
    sqlite3_finalize(entry);
    sqlite3_close(raw);
}

bool Report(const char* what, double ours, double raw, double target) {
    const double ratio = ours / raw;
    std::printf("%-40s ours %9.2f ms  raw %9.2f ms  ratio %.3f (target <= %.2f)%s\n", what, ours * 1e3,
                raw * 1e3, ratio, target, ratio <= target ? "" : "  MISSED");
    return ratio <= target;
}

} // namespace

int main() {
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

    bool met = true;
    sqlite3* raw = testsupport::RawSongConnection(path);
    const double rawTrials = testsupport::BestProcessorSeconds(kRuns, [&] {
        for (const char* sql : kTrialSelects)
            testsupport::RawSongQuery(raw, sql);
    });
    const double opening = testsupport::BestProcessorSeconds(kRuns, [&] {
        ModV4CC::V4CC_RefreshPool();
        if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created) || created)
            std::exit(2);
        database->Close();
    });
    met = Report("opening a 100,000-track database", opening, rawTrials, 0.05) && met;

    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created))
        return 2;
    const double rawPlaylist =
        testsupport::BestProcessorSeconds(kRuns, [&] { testsupport::RawSongQuery(raw, kPlaylistQuery); });
    int32_t rows = 0;
    const double background = testsupport::BestProcessorSeconds(kRuns, [&] {
        ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
        ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
        ModV4CC::V4CC_BackgroundQuery_inDatabase = database;
        ModV4CC::V4CC_BackgroundQuery_inSQLText = ModV4CC::NSStr(QLatin1String(kPlaylistQuery));
        ModV4CC::V4CC_CreateAndRunBackgroundQuery();
        ModV4CC::V4CC_WaitUntilThreadHasCompleted();
        ModV4CC::V4CC_CleanUpAfterThreadCompletion();
        ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex();
        rows = ModV4CC::V4CC_BackgroundQuery_outResultsCursor
                   ? ModV4CC::V4CC_BackgroundQuery_outResultsCursor->RecordCount()
                   : -1;
    });
    if (rows != kTracks) {
        std::fprintf(stderr, "the background query gave %d rows\n", rows);
        return 2;
    }
    met = Report("background query, whole playlist sorted", background, rawPlaylist, 1.2) && met;

    sqlite3_close(raw);
    ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
    ModV4CC::V4CC_BackgroundQuery_inDatabase.reset();
    database->Close();
    database.reset();
    ModV4CC::V4CC_RefreshPool();
    return met ? 0 : 1;
}
