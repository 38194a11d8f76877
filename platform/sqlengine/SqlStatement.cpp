/*
 * Takes SQL text through preparing, binding and stepping, and turns SQLite's failure statuses into
 * raises. Execute and QueryInteger both prepare through PrepareOne and hold the result in an
 * owning handle, so the statement is finalised on return and on a raise alike. Execute then steps
 * to the end, while QueryInteger steps once and reads one value.
 */
#include "sqlengine/SqlStatement.h"

#include "objrt/Exceptions.h"
#include "objrt/Foundation.h"

namespace platform::sqlengine {

Statement PrepareOne(sqlite3* connection, const std::string& sql, unsigned flags) {
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const char* end = sql.data() + sql.size();
    int status = sqlite3_prepare_v3(connection, sql.data(), int(sql.size()), flags, &prepared, &tail);
    Statement statement(prepared);
    if (status != SQLITE_OK)
        RaiseFrom(connection, status);
    // SQLite reports success with a null statement for a text that is empty or holds only
    // comments.
    if (!statement)
        RaiseSqlite(SQLITE_MISUSE, "the SQL text holds no statement");
    // Whatever follows must be white space, comments or empty statements.
    while (tail && tail < end) {
        // For "SELECT 1; -- done" the tail is the comment, which prepares to no statement and
        // moves the tail to the end. A tail that does not parse is refused like a second
        // statement.
        sqlite3_stmt* next = nullptr;
        status = sqlite3_prepare_v2(connection, tail, int(end - tail), &next, &tail);
        const Statement extra(next);
        if (status != SQLITE_OK || extra)
            RaiseSqlite(SQLITE_MISUSE, "the SQL text holds more than one statement: \"" + sql + "\"");
    }
    return statement;
}

void BindValues(sqlite3_stmt* statement, objrt::Id values) {
    // With nil the list is empty, so a statement that has parameters still raises on the count.
    const std::vector<objrt::Id> elements = values ? objrt::ArrayElements(values) : std::vector<objrt::Id>();
    const int parameters = sqlite3_bind_parameter_count(statement);
    if (int(elements.size()) != parameters)
        RaiseSqlite(SQLITE_RANGE, std::to_string(elements.size()) + " values for " +
                                      std::to_string(parameters) + " parameters");
    for (int index = 0; index < parameters; ++index) {
        const objrt::Id element = elements[size_t(index)];
        int status = SQLITE_OK;
        if (const std::optional<int64_t> number = objrt::NumberValue(element)) {
            status = sqlite3_bind_int64(statement, index + 1, *number);
        } else {
            const std::string text = objrt::StringValue(element);
            // SQLITE_TRANSIENT makes SQLite copy the bytes: the string is gone after this turn of
            // the loop, before the statement is stepped.
            status = sqlite3_bind_text(statement, index + 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (status != SQLITE_OK)
            RaiseFrom(sqlite3_db_handle(statement), status);
    }
}

void RunToEnd(sqlite3* connection, sqlite3_stmt* statement) {
    int status = SQLITE_ROW;
    while (status == SQLITE_ROW)
        status = sqlite3_step(statement);
    if (status != SQLITE_DONE)
        RaiseFrom(connection, status);
}

void Execute(sqlite3* connection, const std::string& sql) {
    const Statement statement = PrepareOne(connection, sql);
    RunToEnd(connection, statement.get());
}

int64_t QueryInteger(sqlite3* connection, const std::string& sql) {
    const Statement statement = PrepareOne(connection, sql);
    const int status = sqlite3_step(statement.get());
    // A query without rows ends in SQLITE_DONE, which is no failure code, so it is raised as
    // SQLITE_NOTFOUND.
    if (status != SQLITE_ROW)
        RaiseFrom(connection, status == SQLITE_DONE ? SQLITE_NOTFOUND : status);
    return sqlite3_column_int64(statement.get(), 0);
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    // For example, a"b becomes "a""b".
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

} // namespace platform::sqlengine
