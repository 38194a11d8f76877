/*
 * Turns a SQLite result code into the name under which the runtime exception is raised, by a
 * search through a fixed table of primary codes.
 */
#include "sqlengine/EngineErrors.h"

#include "objrt/Exceptions.h"

#include <array>
#include <sqlite3.h>
#include <utility>

namespace platform::sqlengine {

const char* ResultCodeName(int resultCode) {
    // Matched by value, not by position; the names are literals, so the returned pointer stays
    // valid for the life of the program.
    static constexpr std::array<std::pair<int, const char*>, 29> kNames = {{
        {SQLITE_OK, "SQLITE_OK"},
        {SQLITE_ERROR, "SQLITE_ERROR"},
        {SQLITE_INTERNAL, "SQLITE_INTERNAL"},
        {SQLITE_PERM, "SQLITE_PERM"},
        {SQLITE_ABORT, "SQLITE_ABORT"},
        {SQLITE_BUSY, "SQLITE_BUSY"},
        {SQLITE_LOCKED, "SQLITE_LOCKED"},
        {SQLITE_NOMEM, "SQLITE_NOMEM"},
        {SQLITE_READONLY, "SQLITE_READONLY"},
        {SQLITE_INTERRUPT, "SQLITE_INTERRUPT"},
        {SQLITE_IOERR, "SQLITE_IOERR"},
        {SQLITE_CORRUPT, "SQLITE_CORRUPT"},
        {SQLITE_NOTFOUND, "SQLITE_NOTFOUND"},
        {SQLITE_FULL, "SQLITE_FULL"},
        {SQLITE_CANTOPEN, "SQLITE_CANTOPEN"},
        {SQLITE_PROTOCOL, "SQLITE_PROTOCOL"},
        {SQLITE_EMPTY, "SQLITE_EMPTY"},
        {SQLITE_SCHEMA, "SQLITE_SCHEMA"},
        {SQLITE_TOOBIG, "SQLITE_TOOBIG"},
        {SQLITE_CONSTRAINT, "SQLITE_CONSTRAINT"},
        {SQLITE_MISMATCH, "SQLITE_MISMATCH"},
        {SQLITE_MISUSE, "SQLITE_MISUSE"},
        {SQLITE_NOLFS, "SQLITE_NOLFS"},
        {SQLITE_AUTH, "SQLITE_AUTH"},
        {SQLITE_FORMAT, "SQLITE_FORMAT"},
        {SQLITE_RANGE, "SQLITE_RANGE"},
        {SQLITE_NOTADB, "SQLITE_NOTADB"},
        {SQLITE_NOTICE, "SQLITE_NOTICE"},
        {SQLITE_WARNING, "SQLITE_WARNING"},
    }};
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff gives 5, SQLITE_BUSY.
    const int primary = resultCode & 0xff;
    for (const auto& [code, name] : kNames) {
        if (code == primary)
            return name;
    }
    // Codes outside the table, such as SQLITE_ROW (100), end here, so the answer is never null.
    return "SQLITE_ERROR";
}

void RaiseSqlite(int resultCode, const std::string& message) {
    objrt::Raise(ResultCodeName(resultCode), message);
}

} // namespace platform::sqlengine
