#pragma once
// Preparing, binding and running one SQL statement. A SQL text holding a second statement is
// refused: SQLite would run the first and drop the rest without a word.
#include "objrt/Runtime.h"
#include "sqlengine/SqliteHandles.h"

#include <string>

namespace platform::sqlengine {

// Prepares the one statement of `sql`; a second statement, or none at all, raises. `flags`
// are sqlite3_prepare_v3's (SQLITE_PREPARE_PERSISTENT for a statement that is kept).
Statement PrepareOne(sqlite3* connection, const std::string& sql, unsigned flags = 0);
// Binds the NSArray `values` (NSNumber or NSString elements) to the statement's `?`
// parameters in order; nil binds nothing. A count that differs from the parameters raises.
void BindValues(sqlite3_stmt* statement, objrt::Id values);
// Steps the statement to its end (rows are skipped); raises on failure.
void RunToEnd(sqlite3* connection, sqlite3_stmt* statement);
// The engine's own fixed statements.
void Execute(sqlite3* connection, const std::string& sql);
// The first column of the first row of a fixed query.
int64_t QueryInteger(sqlite3* connection, const std::string& sql);
// A name written as a SQL identifier: in double quotes, quotes inside doubled.
std::string QuotedName(const std::string& name);

} // namespace platform::sqlengine
