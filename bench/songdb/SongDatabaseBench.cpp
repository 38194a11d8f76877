// Prints the cost of opening a song database and of the library grid's background query
// against SQLite's own API on the same file, both measured in this run, on a library of
// 100,000 tracks in one playlist:
// - opening the existing database (schema version read, opened, checked, tables bound, the
//   three trial selects prepared) against the same work raw: the version read on a
//   read-only connection, a connection opened with the same collation, LIKE and settings
//   (journal, cache, foreign keys, secure delete), the file checked for the engine's tables
//   and its collation read, every table's columns listed, the three selects prepared, not
//   stepped. Target: at most 6 times: the engine's layer over SQLite (its objects for the
//   database, every table and every column, its locks) costs about a millisecond on top of
//   the bare 0.3 ms, once a start.
// - the grid's sorted whole-playlist query on its background task, every row read into the
//   cursor and the task awaited, against the same SQL stepped raw reading every column.
//   Target: at most 1.2 times.
// Both sides are timed in processor time of the process (the task's included): the task runs
// at the lowest share, which a busy machine would otherwise charge to it in wall time. The raw
// query runs on a task of the same weight: preempted as often, it refills its caches as often,
// which costs processor time too. Everything runs on one core, the tasks started meanwhile too
// (see testsupport::OneCore: the query's ratio went from 0.93 in one run to 1.44 in the next).
// The sides take turns; a figure is the median of the rounds' ratios, with its noise margin.
// Exits with 1 when a target is missed by more than the margin. Build it without sanitizers
// (build/release).
#include "library/database/BackgroundQueries.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "sqlengine/Engine.h"
#include "sqlengine/SongConnection.h"
#include "support/AtTaskWeight.h"
#include "support/Medians.h"
#include "support/RawSongDatabase.h"
#include "support/TempDir.h"
#include "support/qt/InProcessSongEngine.h"

#include <QFile>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kTracks = 100'000;
constexpr int kRounds = 9;
// The weight of the background query's task (BackgroundQueries).
constexpr uint32_t kQueryTaskWeight = 1;
constexpr double kOpeningTarget = 6.0;
constexpr double kQueryTarget = 1.2;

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

// The opening's work through SQLite's own API: the schema version read, the connection
// made as the engine makes it, the file checked, the tables' columns listed, the trial
// selects prepared.
void OpenRaw(const std::string& path) {
    sqlite3* reader = nullptr;
    testsupport::CheckSqlite(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), "open");
    for (const char* sql : {"PRAGMA application_id", "PRAGMA user_version"})
        testsupport::RawSongQuery(reader, sql);
    sqlite3_close(reader);
    sqlite3* raw = testsupport::RawSongConnection(path);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    const std::string cache = "PRAGMA cache_size = -" + std::to_string(ModV4CC::kCacheSize / 1024);
    for (const char* sql : {"PRAGMA foreign_keys = OFF", "PRAGMA secure_delete = FAST", cache.c_str(),
                            "PRAGMA application_id", "PRAGMA journal_mode = WAL"})
        testsupport::RawSongQuery(raw, sql);
    testsupport::RawSongQuery(
        raw, std::string("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('") +
                 platform::sqlengine::kCollationTable + "', '" + platform::sqlengine::kLinksTable + "')");
    testsupport::RawSongQuery(raw, std::string("SELECT attribute, value FROM ") +
                                       platform::sqlengine::kCollationTable + " ORDER BY rowid");
    for (const char* table : {"Tracks", "Playlists", "PlaylistTracks", "PropertiesList"})
        testsupport::RawSongQuery(raw, std::string("PRAGMA table_info(") + table + ")");
    for (const char* sql : kTrialSelects) {
        sqlite3_stmt* statement = nullptr;
        testsupport::CheckSqlite(sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr), "prepare");
        sqlite3_finalize(statement);
    }
    sqlite3_close(raw);
}

bool Report(const char* what, const std::vector<std::vector<double>>& seconds, double target) {
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    std::printf("%-40s ours %9.2f ms  raw %9.2f ms (medians)  %s\n", what,
                testsupport::Median(seconds[1]) * 1e3, testsupport::Median(seconds[0]) * 1e3,
                testsupport::RatioText(ratio, seconds[0].size(), target).c_str());
    return ratio.met(target);
}

} // namespace

int main() {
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

    bool met = true;
    sqlite3* raw = testsupport::RawSongConnection(path);
    const auto opening = testsupport::ProcessorSecondsInTurns(
        kRounds,
        {[&] { OpenRaw(path); },
         [&] {
             ModV4CC::V4CC_RefreshPool();
             if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created) ||
                 created)
                 std::exit(2);
             database->Close();
         }});
    met = Report("opening a 100,000-track database", opening, kOpeningTarget) && met;

    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created))
        return 2;
    int32_t rows = 0;
    const auto query = testsupport::ProcessorSecondsInTurns(
        kRounds, {[&] {
                      testsupport::RunAtTaskWeight(kQueryTaskWeight,
                                                   [&] { testsupport::RawSongQuery(raw, kPlaylistQuery); });
                  },
                  [&] {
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
                  }});
    if (rows != kTracks) {
        std::fprintf(stderr, "the background query gave %d rows\n", rows);
        return 2;
    }
    met = Report("background query, whole playlist sorted", query, kQueryTarget) && met;

    sqlite3_close(raw);
    ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
    ModV4CC::V4CC_BackgroundQuery_inDatabase.reset();
    database->Close();
    database.reset();
    ModV4CC::V4CC_RefreshPool();
    return met ? 0 : 1;
}
