#include "sqlengine/SchemaVersion.h"

#include "fourcc/FourCC.h"
#include "objrt/Exceptions.h"
#include "sqlengine/EngineErrors.h"

#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace platform::sqlengine {

namespace {

struct CloseConnection {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

[[noreturn]] void RaiseFrom(sqlite3* connection, int status) {
    RaiseSqlite(status, connection ? sqlite3_errmsg(connection) : sqlite3_errstr(status));
}

int64_t PragmaValue(sqlite3* connection, const char* pragma) {
    sqlite3_stmt* prepared = nullptr;
    int status = sqlite3_prepare_v2(connection, pragma, -1, &prepared, nullptr);
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(prepared);
    if (status != SQLITE_OK)
        RaiseFrom(connection, status);
    status = sqlite3_step(statement.get());
    if (status != SQLITE_ROW)
        RaiseFrom(connection, status);
    return sqlite3_column_int64(statement.get(), 0);
}

} // namespace

uint32_t SongDatabaseApplicationId() {
    return FourCC("QNDL");
}

int64_t ReadSchemaVersion(const std::string& path) {
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const Connection connection(opened);
    if (status != SQLITE_OK)
        RaiseFrom(connection.get(), status);
    const auto applicationId = uint32_t(PragmaValue(connection.get(), "PRAGMA application_id"));
    if (applicationId != SongDatabaseApplicationId()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "a SQLite database of another program (application_id 0x%08x)",
                      applicationId);
        objrt::Raise(kForeignDatabase, reason);
    }
    return PragmaValue(connection.get(), "PRAGMA user_version");
}

} // namespace platform::sqlengine
