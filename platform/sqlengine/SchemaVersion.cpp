/*
 * Tells a song database from other SQLite files by its application_id, then reads its
 * user_version, over a read-only connection that lasts for the one call.
 */
#include "sqlengine/SchemaVersion.h"

#include "fourcc/FourCC.h"
#include "objrt/Exceptions.h"
#include "sqlengine/SqlStatement.h"

#include <cstdio>

namespace platform::sqlengine {

uint32_t SongDatabaseApplicationId() {
    return FourCC("QNDL");
}

int64_t ReadSchemaVersion(const std::string& path) {
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the status check, because SQLite usually hands back a handle even when opening
    // fails, and that handle carries the message raised.
    const Connection connection(opened);
    if (status != SQLITE_OK)
        RaiseFrom(connection.get(), status);
    const auto applicationId = uint32_t(QueryInteger(connection.get(), "PRAGMA application_id"));
    if (applicationId != SongDatabaseApplicationId()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "a SQLite database of another program (application_id 0x%08x)",
                      applicationId);
        objrt::Raise(kForeignDatabase, reason);
    }
    return QueryInteger(connection.get(), "PRAGMA user_version");
}

} // namespace platform::sqlengine
