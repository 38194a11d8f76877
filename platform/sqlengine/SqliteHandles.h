#pragma once
// Owning handles of SQLite's connection and statement, and the engine's raise of a failure
// SQLite reported.
#include "sqlengine/EngineErrors.h"

#include <memory>
#include <sqlite3.h>

namespace platform::sqlengine {

struct CloseConnection {
    // close_v2: statements still held elsewhere keep the connection until they are finalised.
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Holds a connection's own lock (recursive) for a scope.
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3* connection) : mutex_(sqlite3_db_mutex(connection)) {
        sqlite3_mutex_enter(mutex_);
    }
    ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* mutex_; // null without one (single-thread builds): enter and leave do nothing
};

// Raises the failure `status` with the connection's message (SQLite's own text without one).
[[noreturn]] inline void RaiseFrom(sqlite3* connection, int status) {
    RaiseSqlite(status, connection ? sqlite3_errmsg(connection) : sqlite3_errstr(status));
}

inline void Check(sqlite3* connection, int status) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        RaiseFrom(connection, status);
}

} // namespace platform::sqlengine
