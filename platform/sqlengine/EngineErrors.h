#pragma once
// The engine's failures reach the program as runtime exceptions named after SQLite's result
// code ("SQLITE_BUSY", "SQLITE_NOTADB", ...) with SQLite's message as the reason, so that a
// caller can tell a busy or unreadable file from a foreign one.
#include <string>

namespace platform::sqlengine {

// A SQLite database that another program made (its application_id is not ours).
inline constexpr const char* kForeignDatabase = "QNDL_FOREIGN_DATABASE";

// "SQLITE_BUSY" for SQLITE_BUSY and its extended codes; "SQLITE_ERROR" for codes it does not know.
const char* ResultCodeName(int resultCode);
[[noreturn]] void RaiseSqlite(int resultCode, const std::string& message);

} // namespace platform::sqlengine
