#pragma once
// The library the import benchmarks work on, generated the same in every run, and the raw side
// they measure against: the rows our import writes, inserted through SQLite's own API with
// prepared statements in one transaction. Also the database layer started as the program
// starts it, with our song database and a raw file of the same schema.
#include "library/database/LibraryTables.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"
#include "library/sources/iBaseTrack.h"
#include "support/qt/InProcessSongEngine.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace benchlibrary {

struct Track {
    int32_t id;
    QString title, artist, album, genre, kind, location, persistentID, comments;
    int32_t milliseconds, trackNumber, year;
    float bpm;
};

struct Playlist {
    int32_t id;
    QString name, persistentID;
    std::vector<int32_t> entries;
};

// Words for titles, artists and albums, some beyond ASCII.
inline QString Words(std::mt19937& random, int count) {
    static const char* const kWords[] = {
        "love", "night", "river",   "dance",     "fire",      "heart", "song", "dream",  "light",  "city",
        "blue", "moon",  "Beyoncé", "Sigur Rós", "Motörhead", "東京",  "café", "Mañana", "Zürich", "star"};
    QString text;
    for (int index = 0; index < count; ++index)
        text += (index ? QStringLiteral(" ") : QString()) +
                QString::fromUtf8(kWords[random() % std::size(kWords)]);
    return text + QLatin1Char(' ') + QString::number(random() % 20);
}

struct Library {
    std::vector<Track> tracks;
    std::vector<Playlist> playlists;
};

// `tracks` tracks and `playlists` ordinary playlists of `entriesPerPlaylist` random entries each.
inline Library MakeLibrary(int tracks, int playlists, int entriesPerPlaylist) {
    std::mt19937 random(7);
    Library library;
    for (int32_t number = 1; number <= tracks; ++number) {
        Track track{number,
                    Words(random, 3),
                    (random() % 4 == 0 ? QStringLiteral("The ") : QString()) + Words(random, 2),
                    Words(random, 3),
                    QStringLiteral("House"),
                    QStringLiteral("MPEG audio file"),
                    {},
                    QStringLiteral("%1")
                        .arg(0x1000000000000ULL + unsigned(number), 16, 16, QLatin1Char('0'))
                        .toUpper(),
                    random() % 3 == 0 ? QStringLiteral("Peak time [BPM]126.5[/BPM]") : QString(),
                    int32_t(180000 + random() % 240000),
                    int32_t(1 + random() % 12),
                    int32_t(1990 + random() % 30),
                    float(90 + random() % 60)};
        track.location = QStringLiteral("file:///home/dj/Music/") + track.artist + QLatin1Char('/') +
                         track.album + QLatin1Char('/') + track.title + QStringLiteral(".mp3");
        library.tracks.push_back(std::move(track));
    }
    for (int32_t id = 1; id <= playlists; ++id) {
        Playlist playlist{id, QStringLiteral("Set %1").arg(id), QStringLiteral("PL%1").arg(id), {}};
        for (int entry = 0; entry < entriesPerPlaylist; ++entry)
            playlist.entries.push_back(int32_t(1 + random() % tracks));
        library.playlists.push_back(std::move(playlist));
    }
    return library;
}

inline void Check(int status, const char* what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errstr(status));
        std::exit(2);
    }
}

// The rows ours writes, as UTF-8 made ahead: the raw side only inserts.
struct RawTrack {
    std::string title, artist, artistNoThe, album, genre, kind, location, persistentID, comments, search;
    int64_t id, milliseconds, trackNumber, year, bpm;
};

inline std::vector<RawTrack> RawRows(const Library& library) {
    std::vector<RawTrack> rows;
    for (const Track& t : library.tracks) {
        const QString comments = t.comments.isEmpty() ? QString() : QStringLiteral("Peak time");
        rows.push_back(
            {t.title.toStdString(), t.artist.toStdString(), iBaseTrack::ArtistNoThe(t.artist).toStdString(),
             t.album.toStdString(), t.genre.toStdString(), t.kind.toStdString(), t.location.toStdString(),
             t.persistentID.toStdString(), comments.toStdString(),
             (t.album + ' ' + t.artist + ' ' + t.title + ' ' + t.genre + "  " + comments).toStdString(), t.id,
             t.milliseconds, t.trackNumber, t.year, t.comments.isEmpty() ? int64_t(t.bpm * 1000.0) : 126500});
    }
    return rows;
}

inline void RawImport(sqlite3* raw, const std::vector<RawTrack>& rows, const Library& library) {
    Check(sqlite3_exec(raw, "BEGIN; DELETE FROM PlaylistTracks; DELETE FROM Tracks; DELETE FROM Playlists",
                       nullptr, nullptr, nullptr),
          "begin");
    sqlite3_stmt* track = nullptr;
    Check(sqlite3_prepare_v2(
              raw,
              "INSERT INTO Tracks (UniqueID, Title, Artist, ArtistNoThe, ArtistIsNotBlank, Album,"
              " AlbumIsNotBlank, Genre, GenreIsNotBlank, Kind, Duration, TrackNumber, Year, BPM,"
              " Comments, CommentsIsNotBlank, PersistentID, Location, SearchField, AutoGain,"
              " StartPoint) VALUES (?, ?, ?, ?, 1, ?, 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, -1)",
              -1, &track, nullptr),
          "prepare track");
    for (const RawTrack& t : rows) {
        int p = 1;
        sqlite3_bind_int64(track, p++, t.id);
        for (const std::string* text : {&t.title, &t.artist, &t.artistNoThe, &t.album, &t.genre, &t.kind})
            sqlite3_bind_text(track, p++, text->c_str(), int(text->size()), SQLITE_STATIC);
        for (int64_t number : {t.milliseconds, t.trackNumber, t.year, t.bpm})
            sqlite3_bind_int64(track, p++, number);
        sqlite3_bind_text(track, p++, t.comments.c_str(), int(t.comments.size()), SQLITE_STATIC);
        sqlite3_bind_int64(track, p++, t.comments.empty() ? 0 : 1);
        for (const std::string* text : {&t.persistentID, &t.location, &t.search})
            sqlite3_bind_text(track, p++, text->c_str(), int(text->size()), SQLITE_STATIC);
        Check(sqlite3_step(track), "insert track");
        sqlite3_reset(track);
    }
    sqlite3_finalize(track);
    sqlite3_stmt* playlist = nullptr;
    Check(sqlite3_prepare_v2(raw,
                             "INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID, PersistentID)"
                             " VALUES (?, 11, ?, ?)",
                             -1, &playlist, nullptr),
          "prepare playlist");
    sqlite3_stmt* entry = nullptr;
    Check(sqlite3_prepare_v2(raw, "INSERT INTO PlaylistTracks VALUES (?, ?, ?)", -1, &entry, nullptr),
          "prepare entry");
    for (const Playlist& p : library.playlists) {
        const std::string name = p.name.toStdString(), persistentID = p.persistentID.toStdString();
        sqlite3_bind_text(playlist, 1, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(playlist, 2, p.id);
        sqlite3_bind_text(playlist, 3, persistentID.c_str(), -1, SQLITE_STATIC);
        Check(sqlite3_step(playlist), "insert playlist");
        sqlite3_reset(playlist);
        int64_t index = 0;
        for (const int32_t trackID : p.entries) {
            sqlite3_bind_int64(entry, 1, p.id);
            sqlite3_bind_int64(entry, 2, trackID);
            sqlite3_bind_int64(entry, 3, ++index);
            Check(sqlite3_step(entry), "insert entry");
            sqlite3_reset(entry);
        }
    }
    sqlite3_finalize(playlist);
    sqlite3_finalize(entry);
    Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

inline int64_t Count(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr), "prepare count");
    Check(sqlite3_step(statement), "count");
    const int64_t count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

// The engine started as the program starts it, our song database "iTunes library" and a raw
// connection to "raw library", a file of the same schema in WAL mode, deleting as the engine
// does, both in `dataFolder` ($XDG_DATA_HOME).
class BenchDatabases {
public:
    explicit BenchDatabases(const std::string& dataFolder) : folder_(dataFolder + "/Quendal/") {
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(dataFolder)));
        if (!testsupport::StartInProcessSongEngine()) {
            std::fprintf(stderr, "the song engine did not start\n");
            std::exit(2);
        }
        bool created = false;
        std::shared_ptr<iDatabase> rawSchema;
        if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created) ||
            !ModDatabase::TryAndOpeniDatabase(QStringLiteral("raw library"), rawSchema, created)) {
            std::fprintf(stderr, "the song databases could not be made\n");
            std::exit(2);
        }
        rawSchema->Close();
        Check(sqlite3_open((folder_ + "raw library").c_str(), &raw), "open raw");
        Check(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), "wal");
        // As the song engine deletes: freed pages are not wiped.
        Check(sqlite3_exec(raw, "PRAGMA secure_delete=FAST", nullptr, nullptr, nullptr), "secure delete");
    }
    // The shared pool is drained here, while the engine's cursor memory is still there to take
    // back what the pool's cursors hold: left to the program's exit, the pool would outlive it.
    ~BenchDatabases() {
        sqlite3_close(raw);
        database.reset();
        ModV4CC::V4CC_Pool.reset();
    }
    BenchDatabases(const BenchDatabases&) = delete;
    BenchDatabases& operator=(const BenchDatabases&) = delete;

    // Closes ours and counts what it holds, as SQLite reads the file.
    std::pair<int64_t, int64_t> CloseAndCountTracksAndEntries() {
        database->Close();
        sqlite3* check = nullptr;
        Check(sqlite3_open((folder_ + "iTunes library").c_str(), &check), "open ours");
        const std::pair<int64_t, int64_t> counts{Count(check, "SELECT count(*) FROM Tracks"),
                                                 Count(check, "SELECT count(*) FROM PlaylistTracks")};
        sqlite3_close(check);
        return counts;
    }

    // A file of the data folder: "iTunes library", "iTunes library-wal".
    std::string FilePath(const std::string& name) const { return folder_ + name; }

    std::shared_ptr<iDatabase> database;
    sqlite3* raw = nullptr;

private:
    std::string folder_;
};

} // namespace benchlibrary
