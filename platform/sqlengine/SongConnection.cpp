#include "sqlengine/SongConnection.h"

#include "objrt/Exceptions.h"
#include "sqlengine/FoldingLike.h"
#include "sqlengine/SchemaVersion.h"
#include "sqlengine/SqlStatement.h"
#include "sqlengine/Valentina.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::sqlengine {

namespace {

SongConnection Connect(const std::string& path, int flags) {
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(path.c_str(), &opened, flags, nullptr);
    SongConnection made;
    made.connection.reset(opened);
    if (status != SQLITE_OK)
        RaiseFrom(made.connection.get(), status);
    sqlite3* connection = made.connection.get();
    sqlite3_extended_result_codes(connection, 1);
    Check(connection, sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds));
    made.collation = RegisterSongCollation(connection);
    RegisterFoldingLike(connection);
    Execute(connection, "PRAGMA foreign_keys = OFF");
    // Debian's SQLite wipes every page a delete frees, so a re-import, which empties the tables
    // first, would write the whole library twice. A song database holds nothing secret: deleted
    // rows are wiped only on pages written anyway.
    Execute(connection, "PRAGMA secure_delete = FAST");
    // A negative cache size counts KiB.
    const int64_t cacheKiB = CacheSizeInEffect() / 1024;
    if (cacheKiB > 0)
        Execute(connection, "PRAGMA cache_size = -" + std::to_string(cacheKiB));
    return made;
}

// The WAL journal, on a writable connection. The log is copied back into the file by the
// database's write-back (after an import, after a value written back: off the committing thread)
// and by its close, not by SQLite's automatic copy, which would make an import's commit wait for
// the whole library to be copied and synced.
void UseWriteAheadLog(SongConnection& made) {
    Execute(made.connection.get(), "PRAGMA journal_mode = WAL");
    sqlite3_wal_autocheckpoint(made.connection.get(), 0);
}

void RequireOurs(sqlite3* connection) {
    const auto applicationId = uint32_t(QueryInteger(connection, "PRAGMA application_id"));
    if (applicationId != SongDatabaseApplicationId()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "a SQLite database of another program (application_id 0x%08x)",
                      applicationId);
        objrt::Raise(kForeignDatabase, reason);
    }
}

void LoadCollation(SongConnection& made) {
    sqlite3* connection = made.connection.get();
    const Statement statement = PrepareOne(connection, std::string("SELECT attribute, value FROM ") +
                                                           kCollationTable + " ORDER BY rowid");
    int status;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW)
        made.collation->SetAttribute(sqlite3_column_int(statement.get(), 0),
                                     sqlite3_column_int(statement.get(), 1));
    if (status != SQLITE_DONE)
        RaiseFrom(connection, status);
}

} // namespace

SongConnection OpenSongDatabase(const std::string& path, bool readOnly) {
    SongConnection made = Connect(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    sqlite3* connection = made.connection.get();
    RequireOurs(connection);
    if (!readOnly)
        UseWriteAheadLog(made);
    const std::string engineTables =
        std::string("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('") +
        kCollationTable + "', '" + kLinksTable + "')";
    if (QueryInteger(connection, engineTables) != 2)
        RaiseSqlite(SQLITE_CORRUPT, "the song database " + path + " lacks the engine's own tables");
    LoadCollation(made);
    return made;
}

SongConnection CreateSongDatabase(const std::string& path) {
    // O_EXCL: nothing that is already at the path is ever taken over.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        RaiseSqlite(SQLITE_CANTOPEN, "cannot make a new database at " + path + ": " + std::strerror(errno));
    ::close(file);
    try {
        SongConnection made = Connect(path, SQLITE_OPEN_READWRITE);
        sqlite3* connection = made.connection.get();
        UseWriteAheadLog(made);
        Execute(connection, "BEGIN IMMEDIATE");
        Execute(connection,
                "PRAGMA application_id = " + std::to_string(int32_t(SongDatabaseApplicationId())));
        Execute(connection, std::string("CREATE TABLE ") + kCollationTable +
                                " (attribute INTEGER PRIMARY KEY, value INTEGER NOT NULL)");
        Execute(connection, std::string("CREATE TABLE ") + kLinksTable +
                                " (name TEXT PRIMARY KEY, keyTable TEXT NOT NULL, keyField TEXT NOT NULL,"
                                " ptrTable TEXT NOT NULL, ptrField TEXT NOT NULL, onDelete INTEGER NOT NULL,"
                                " onUpdate INTEGER NOT NULL)");
        Execute(connection, "COMMIT");
        return made;
    } catch (...) {
        for (const char* suffix : {"", "-wal", "-shm"})
            ::unlink((path + suffix).c_str());
        throw;
    }
}

void StoreCollationAttribute(SongConnection& connection, int attribute, int value) {
    connection.collation->SetAttribute(attribute, value);
    const Statement statement =
        PrepareOne(connection.connection.get(), std::string("INSERT OR REPLACE INTO ") + kCollationTable +
                                                    " (attribute, value) VALUES (?, ?)");
    sqlite3_bind_int(statement.get(), 1, attribute);
    sqlite3_bind_int(statement.get(), 2, value);
    RunToEnd(connection.connection.get(), statement.get());
}

} // namespace platform::sqlengine
