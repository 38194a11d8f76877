// Prints the cost of one library import against SQLite's own API doing the same inserts, both
// measured in this run: 50,000 tracks and 200,000 playlist entries (20 playlists of 10,000)
// handed over by a reader from memory, through the records and their writers (every field
// under the kernel lock, the derived columns, the precise-BPM tag, the refusal check), the
// import driver (transaction, analysed values kept and given back, the last-parse mark,
// commit) into a database file, against the same rows inserted raw with prepared statements
// in one transaction on a file of the same schema in WAL mode.
// Target: at most 2 times. Timed in processor time, both sides in turn, best of several
// runs. Exits with 1 when the target is missed. Build it without sanitizers (build/release).
#include "core/Subsystems.h"
#include "library/database/LibraryTables.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/ValentinaClass.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "library/sources/iBaseFileReadTrack.h"
#include "library/sources/iBaseLibrary.h"
#include "sqlengine/Engine.h"
#include "support/BestTime.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 50'000;
constexpr int kPlaylists = 20;
constexpr int kEntriesPerPlaylist = 10'000;
constexpr int kRuns = 3; // the best of several: the machine is shared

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
QString Words(std::mt19937& random, int count) {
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

Library MakeLibrary() {
    std::mt19937 random(7);
    Library library;
    for (int32_t number = 1; number <= kTracks; ++number) {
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
    for (int32_t id = 1; id <= kPlaylists; ++id) {
        Playlist playlist{id, QStringLiteral("Set %1").arg(id), QStringLiteral("PL%1").arg(id), {}};
        for (int entry = 0; entry < kEntriesPerPlaylist; ++entry)
            playlist.entries.push_back(int32_t(1 + random() % kTracks));
        library.playlists.push_back(std::move(playlist));
    }
    return library;
}

// A reader that hands the library over from memory, in the order an iTunes file has it.
class MemorySource : public iBaseLibrary {
public:
    explicit MemorySource(const Library& library)
        : iBaseLibrary(LibrarySourceKind::iTunesLibraryFile), library_(library) {}

    bool ParseLibrary(bool, bool, bool) override {
        SongDatabase()->DeleteAllRecords();
        for (const Track& source : library_.tracks) {
            const std::unique_ptr<iBaseTrack> track = NewiTrackObject();
            track->AboutToParseThisTrack();
            track->SetTrackID(source.id);
            track->SetTitle(source.title);
            track->SetArtist(source.artist);
            track->SetAlbum(source.album);
            track->SetGenre(source.genre);
            track->SetKind(source.kind);
            track->SetTotalTime(source.milliseconds);
            track->SetTrackNumber(source.trackNumber);
            track->SetYear(source.year);
            track->SetBPMFromSingle(source.bpm);
            if (!source.comments.isEmpty())
                track->SetComments(source.comments);
            track->SetPersistentID(source.persistentID);
            track->SetLocation(source.location);
            track->FinishedParsingThisTrack();
        }
        for (const Playlist& source : library_.playlists) {
            const std::unique_ptr<iBasePlaylist> playlist = NewiPlaylistObject();
            playlist->AboutToParseThisPlaylist();
            playlist->SetTitle(source.name);
            playlist->SetPlaylistID(source.id);
            playlist->SetPlaylistPersistentID(source.persistentID);
            playlist->FinishedParsingMainPlaylistData();
            for (const int32_t trackID : source.entries) {
                const std::unique_ptr<iBasePlaylistTrack> entry = NewiPlaylistTrackObject();
                entry->TrackID = trackID;
                playlist->AppendNewPlaylistTrack(*entry);
                entry->FinishedParsingThisPlaylistTrack();
            }
            playlist->FinishedParsingThisPlaylist();
        }
        return true;
    }
    std::unique_ptr<iBaseTrack> NewiTrackObject() override {
        return std::make_unique<iBaseFileReadTrack>(*this, *SongDatabase()->TracksTable);
    }
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override {
        return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                       *SongDatabase()->PlaylistTracksTable);
    }
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override {
        return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
    }
    bool LibraryExists() override { return true; }

private:
    const Library& library_;
};

void Check(int status, const char* what) {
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

std::vector<RawTrack> RawRows(const Library& library) {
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

void RawImport(sqlite3* raw, const std::vector<RawTrack>& rows, const Library& library) {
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

int64_t Count(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr), "prepare count");
    Check(sqlite3_step(statement), "count");
    const int64_t count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the progress window
    const testsupport::TempDir folder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(folder.path().string())));
    Subsystems::Install(Subsystems()); // no decks to serve, no browser to lock
    platform::sqlengine::RegisterClasses();
    ModV4CC::V4CC_Pool = std::make_unique<NSAutoreleasePool>();
    ModV4CC::V4CC_KernelMutex = std::make_unique<NSLock>();
    ModV4CC::V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
    ValentinaClass engineClass;
    ModV4CC::V4CC_ValentinaInstance = std::make_unique<Valentina>(engineClass.Instance());
    ModV4CC::V4CC_ValentinaInstance->InitWithCacheSize(ModV4CC::kCacheSize);

    // Two files of the same schema: ours and the raw side's.
    std::shared_ptr<iDatabase> database;
    bool created = false;
    std::shared_ptr<iDatabase> rawSchema;
    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created) ||
        !ModDatabase::TryAndOpeniDatabase(QStringLiteral("raw library"), rawSchema, created))
        return 2;
    rawSchema->Close();
    sqlite3* raw = nullptr;
    Check(sqlite3_open((folder.path().string() + "/Quendal/raw library").c_str(), &raw), "open raw");
    Check(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), "wal");

    const Library library = MakeLibrary();
    const std::vector<RawTrack> rawRows = RawRows(library);
    auto source = std::make_shared<MemorySource>(library);
    source->SetSongDatabase(database);

    bool failed = false;
    const std::vector<double> best = testsupport::BestProcessorSecondsInTurn(
        kRuns,
        {[&] { RawImport(raw, rawRows, library); },
         [&] { failed = source->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed || failed; }});
    database->Close();
    sqlite3* check = nullptr;
    Check(sqlite3_open((folder.path().string() + "/Quendal/iTunes library").c_str(), &check), "open ours");
    const int64_t tracks = Count(check, "SELECT count(*) FROM Tracks");
    const int64_t entries = Count(check, "SELECT count(*) FROM PlaylistTracks");
    sqlite3_close(check);
    sqlite3_close(raw);
    if (failed || tracks != kTracks || entries != int64_t(kPlaylists) * kEntriesPerPlaylist) {
        std::fprintf(stderr, "the import did not write the library: %lld tracks, %lld entries\n",
                     static_cast<long long>(tracks), static_cast<long long>(entries));
        return 2;
    }
    const double ratio = best[1] / best[0];
    std::printf("%-52s ours %8.1f ms  raw %8.1f ms  ratio %.2f (target <= 2.00)%s\n",
                "import of 50,000 tracks, 200,000 entries", best[1] * 1e3, best[0] * 1e3, ratio,
                ratio <= 2.0 ? "" : "  MISSED");
    return ratio <= 2.0 ? 0 : 1;
}
