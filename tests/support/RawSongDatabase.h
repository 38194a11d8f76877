#pragma once
// SQLite's own API on a song database file, for benchmarks that compare the program's work
// with the bare statements: a connection with the engine's collation and LIKE, and a query
// stepped to its end reading every column. A failure ends the process (status 2).
#include "sqlengine/FoldingLike.h"
#include "sqlengine/SongCollation.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace testsupport {

inline void CheckSqlite(int status, const char* what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errstr(status));
        std::exit(2);
    }
}

inline sqlite3* RawSongConnection(const std::string& path) {
    sqlite3* connection = nullptr;
    CheckSqlite(sqlite3_open(path.c_str(), &connection), "open");
    platform::sqlengine::SongCollation* collation = platform::sqlengine::RegisterSongCollation(connection);
    collation->SetAttribute(5, 0);
    collation->SetAttribute(7, 17);
    platform::sqlengine::RegisterFoldingLike(connection);
    return connection;
}

// Prepares the SQL, binds the texts to its parameters in order and steps it to its end,
// reading every column of every row; answers a checksum.
inline int64_t RawSongQuery(sqlite3* connection, const std::string& sql,
                            const std::vector<std::string>& texts = {}) {
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr), "prepare");
    int parameter = 1;
    for (const std::string& text : texts)
        sqlite3_bind_text(statement, parameter++, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    int64_t sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                sum += sqlite3_column_text(statement, column)[0] != 0 ? 1 : 0;
            else
                sum += sqlite3_column_int64(statement, column);
        }
    }
    sqlite3_finalize(statement);
    return sum;
}

} // namespace testsupport
