#pragma once
// One SQLite connection to a song database file as the engine uses it: WAL journal (on a
// writable connection), a busy timeout, the engine's cache size, foreign keys off (links are
// recorded, not enforced: an entry may name a track an import skipped), the text collation with
// the attributes the file keeps, and the folding LIKE.
#include "sqlengine/SongCollation.h"
#include "sqlengine/SqliteHandles.h"
#include "sqlengine/StatementCache.h"

#include <string>

namespace platform::sqlengine {

// How long a connection waits for another one's lock before it gives up, in milliseconds.
constexpr int kBusyTimeoutMilliseconds = 5000;

// The engine's own tables: collation attributes and links.
inline constexpr const char* kCollationTable = "quendal_engine_collation";
inline constexpr const char* kLinksTable = "quendal_engine_links";

struct SongConnection {
    Connection connection;
    SongCollation* collation = nullptr; // owned by the connection
    ConnectionStatements statements;    // after the connection: finalised before it closes
};

// Opens an existing song database: another program's SQLite file raises kForeignDatabase,
// one that lacks the engine's tables SQLITE_CORRUPT.
SongConnection OpenSongDatabase(const std::string& path, bool readOnly);
// Makes a new song database at `path`; a path that holds anything raises SQLITE_CANTOPEN.
SongConnection CreateSongDatabase(const std::string& path);
// Sets a collation attribute on the connection and keeps it in the file.
void StoreCollationAttribute(SongConnection& connection, int attribute, int value);

} // namespace platform::sqlengine
