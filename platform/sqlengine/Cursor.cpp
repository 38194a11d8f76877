/*
 * Runs a select once, keeps its rows in memory and lets the program move through them, read them
 * and write edits back by rowid. NewCursorObject gets a statement and a plan from PlanStatement,
 * binds the values and wraps a CursorState; the rows are read at first use, by Run. A read looks
 * for an unsaved edit of the current record, then for a value saved earlier through this cursor,
 * then in the cells read from SQLite. UpdateRecord turns unsaved edits into saved ones; moving to
 * another record drops them.
 */
#include "sqlengine/Cursor.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/Database.h"
#include "sqlengine/SqlStatement.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace platform::sqlengine {

// withRowid_ is read from the member plan_, because the parameter has been moved from by then;
// plan_ must therefore be declared before it.
CursorState::CursorState(std::shared_ptr<DatabaseState> database, CachedStatement statement,
                         std::shared_ptr<const CursorPlan> plan)
    : RecordSet(std::move(database)), statement_(std::move(statement)), plan_(std::move(plan)),
      withRowid_(plan_->withRowid) {
    // A copy, since Run may settle the kinds of undecided columns for this cursor while the plan
    // is shared and constant.
    columns_ = plan_->columns;
    pending_.resize(columns_.size());
}

// Reads the whole result on the first call and returns at once on later ones. ran_ is set after
// the last row, so a run that raised is tried again by the next call.
void CursorState::Run() {
    if (ran_)
        return;
    const std::lock_guard lock(database_->mutex);
    RequireUsable();
    sqlite3* connection = database_->Connection();
    sqlite3_stmt* statement = statement_.get();
    // In the rowid form SQLite's column 0 is the rowid, so the cursor's column 0 is SQLite's
    // column 1.
    const int first = withRowid_ ? 1 : 0;
    // A run that failed half-way starts again from nothing.
    cells_.clear();
    rowids_.clear();
    rows_ = 0;
    const size_t columns = columns_.size();
    int status;
    {
        // The connection's own lock held for the whole run: SQLite takes it again in every call
        // that reads a value, and taken again by its holder it costs no atomic operation.
        const ConnectionLock connectionLock(connection);
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            if (withRowid_)
                rowids_.push_back(sqlite3_column_int64(statement, 0));
            if (rows_ == 0) {
                textual_.resize(columns);
                for (size_t column = 0; column < columns; ++column) {
                    // An expression has no declared type, so its first value decides for the whole
                    // result: text or a blob makes the column Text, anything else, NULL included,
                    // makes it Integer. With no rows, the kind from the plan stands.
                    if (plan_->undecided[column]) {
                        const int type = sqlite3_column_type(statement, int(column) + first);
                        columns_[column].kind =
                            type == SQLITE_TEXT || type == SQLITE_BLOB ? FieldKind::Text : FieldKind::Integer;
                    }
                    textual_[column] = IsText(columns_[column].kind);
                }
            }
            for (size_t column = 0; column < columns; ++column) {
                const int index = int(column) + first;
                if (textual_[column]) {
                    // One call into SQLite (and its connection's lock) for the text and its length.
                    sqlite3_value* value = sqlite3_column_value(statement, index);
                    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                    // SQLite's text is good only until the next step, so the bytes are copied into
                    // store_. The text is asked for before its length because the conversion to
                    // text can change the byte count.
                    const char* kept = store_.Keep(text, uint32_t(sqlite3_value_bytes(value)));
                    // A text cell holds the address of the stored text as a number, which keeps a
                    // row one run of equal-sized cells.
                    cells_.push_back(reinterpret_cast<intptr_t>(kept));
                } else {
                    // SQLite converts where it must: NULL reads as 0, and a real loses its
                    // fraction.
                    cells_.push_back(sqlite3_column_int64(statement, index));
                }
            }
            ++rows_;
        }
    }
    if (status != SQLITE_DONE)
        RaiseFrom(connection, status);
    // Given back once the connection's lock is: the cache takes its own lock before that one.
    statement_.reset();
    ran_ = true;
    // An empty result leaves no current record, which Current reports as an error.
    if (rows_ > 0)
        position_ = 0;
}

FieldKind CursorState::KindOf(size_t column) {
    // The kind of an undecided column is known only once the first row has been read.
    Run();
    return RecordSet::KindOf(column);
}

// The entry to reading and writing fields: it makes sure the select has run and that there is a
// record, so the row it returns is a valid index into the cells.
size_t CursorState::Current() {
    Run();
    if (!position_)
        RaiseSqlite(SQLITE_RANGE, "the cursor has no current record: it holds no records");
    return *position_;
}

// Drops the unsaved edits even when the row stays the same, which UpdateRecord relies on. The
// caller has checked that the row exists.
void CursorState::MoveTo(size_t row) {
    position_ = row;
    if (hasPending_) {
        for (std::optional<CellValue>& value : pending_)
            value.reset();
        hasPending_ = false;
    }
}

int64_t CursorState::Cell(size_t row, size_t column) const {
    if (column >= columns_.size())
        throw std::out_of_range("no column " + std::to_string(column) + " in the cursor");
    // Rows lie one after another: with 3 columns, row 2 column 1 is cell 7. The row is not checked
    // here; callers pass what Current returned.
    return cells_[row * columns_.size() + column];
}

int64_t CursorState::ReadNumber(size_t column) {
    const size_t row = Current();
    // The edit carries its number and its text, so it is returned without conversion, whatever the
    // column's kind.
    if (hasPending_ && pending_.at(column))
        return pending_[column]->number;
    if (!written_.empty()) {
        if (auto found = written_.find({row, column}); found != written_.end())
            return found->second.number;
    }
    const int64_t cell = Cell(row, column);
    if (!IsText(columns_[column].kind))
        return cell;
    // Copied because strtoll needs a terminating zero, which a view does not promise. "12ab" gives
    // 12 and "ab" gives 0.
    numberText_.assign(ReadText(column));
    return std::strtoll(numberText_.c_str(), nullptr, 10);
}

std::string_view CursorState::ReadText(size_t column) {
    const size_t row = Current();
    if (hasPending_ && pending_.at(column))
        return pending_[column]->text;
    if (!written_.empty()) {
        if (auto found = written_.find({row, column}); found != written_.end())
            return found->second.text;
    }
    const int64_t cell = Cell(row, column);
    if (!IsText(columns_[column].kind)) {
        // The view returned points into numberText_, so it lasts until the next read that converts
        // between number and text.
        numberText_ = std::to_string(cell);
        return numberText_;
    }
    return TextStore::Text(reinterpret_cast<const char*>(cell));
}

// Answers only for a text still as SQLite gave it. Edited, saved and numeric fields give no value,
// because their text lies in buffers that later calls can replace.
std::optional<std::string_view> CursorState::KeptText(size_t column) {
    const size_t row = Current();
    if (hasPending_ && pending_.at(column))
        return std::nullopt;
    if (!written_.empty() && written_.count({row, column}))
        return std::nullopt;
    if (!IsText(columns_.at(column).kind))
        return std::nullopt;
    return TextStore::Text(reinterpret_cast<const char*>(Cell(row, column)));
}

// Takes the value in both forms, which the caller must keep in agreement: ReadNumber returns one
// and ReadText the other. Nothing reaches the database before UpdateRecord.
void CursorState::Write(size_t column, int64_t number, std::string_view text) {
    // Called for its checks: without a current record it raises before an edit is stored.
    Current();
    std::optional<CellValue>& pending = pending_.at(column);
    // A second write to the same field reuses the entry and its text buffer.
    if (!pending)
        pending.emplace();
    pending->number = number;
    pending->text.assign(text);
    hasPending_ = true;
}

int64_t CursorState::RecordCount() {
    Run();
    return int64_t(rows_);
}

bool CursorState::FirstRecord() {
    Run();
    if (rows_ == 0)
        return false;
    MoveTo(0);
    return true;
}

bool CursorState::LastRecord() {
    Run();
    if (rows_ == 0)
        return false;
    MoveTo(rows_ - 1);
    return true;
}

// Past either end the current record stays as it was.
bool CursorState::NextRecord() {
    Run();
    // Returns before MoveTo, so a failed step at the end keeps the unsaved edits too.
    if (!position_ || *position_ + 1 >= rows_)
        return false;
    MoveTo(*position_ + 1);
    return true;
}

bool CursorState::PrevRecord() {
    Run();
    // Tested before subtracting, as the position is unsigned and 0 - 1 would wrap to a huge row.
    if (!position_ || *position_ == 0)
        return false;
    MoveTo(*position_ - 1);
    return true;
}

void CursorState::SetPosition(int64_t position) {
    Run();
    // Negative positions are refused while the number is still signed; the cast below would make
    // them huge.
    if (position < 0 || position >= int64_t(rows_))
        RaiseSqlite(SQLITE_RANGE, "record " + std::to_string(position) + " is outside the cursor's " +
                                      std::to_string(rows_) + " records (counted from 0)");
    MoveTo(size_t(position));
}

// Saves the edited fields of the current record with one UPDATE that names just those columns.
// Without a rowid there is no way to tell which row to change, so such a cursor raises even if
// nothing was edited.
void CursorState::UpdateRecord() {
    const size_t row = Current();
    if (!withRowid_)
        RaiseSqlite(SQLITE_MISUSE, "this cursor cannot write back: its columns are not those of one table");
    if (!hasPending_)
        return;
    std::string assignments;
    for (size_t column = 0; column < columns_.size(); ++column) {
        if (pending_[column])
            assignments += (assignments.empty() ? "" : ", ") + QuotedName(plan_->origins[column]) + " = ?";
    }
    sqlite3* connection = database_->Connection();
    const CachedStatement statement =
        database_->Prepare("UPDATE " + QuotedName(plan_->table) + " SET " + assignments + " WHERE rowid = ?");
    // Parameters are numbered by position, so this loop must visit the columns in the order of the
    // one above. With two edited fields they take 1 and 2, and the rowid takes 3.
    int parameter = 1;
    for (size_t column = 0; column < columns_.size(); ++column) {
        if (!pending_[column])
            continue;
        BindCell(statement.get(), parameter++, columns_[column].kind, *pending_[column]);
    }
    sqlite3_bind_int64(statement.get(), parameter, rowids_[row]);
    RunToEnd(connection, statement.get());
    // Reached only when the update succeeded: after a failure the edits are still pending and can
    // be saved again. The cells stay as read, and written_ overrides them from now on.
    for (size_t column = 0; column < columns_.size(); ++column) {
        if (pending_[column])
            written_[{row, column}] = std::move(*pending_[column]);
    }
    // Stays on the same record, but clears the entries just moved from and hasPending_.
    MoveTo(row);
}

namespace {

// The select with the rowid put before its columns, when it begins with a plain SELECT.
std::optional<std::string> WithRowid(const std::string& sql) {
    size_t at = 0;
    while (at < sql.size() && std::isspace((unsigned char)sql[at]))
        ++at;
    // Seven characters are the word and one space after it. A select that opens with WITH or a
    // comment, or "SELECT*" without the space, is not rewritten.
    if (sql.size() - at < 7 || strncasecmp(sql.c_str() + at, "SELECT", 6) != 0 ||
        !std::isspace((unsigned char)sql[at + 6]))
        return std::nullopt;
    const std::string rest = sql.substr(at + 6);
    size_t word = 0;
    while (word < rest.size() && std::isspace((unsigned char)rest[word]))
        ++word;
    // These words must directly follow SELECT, so a rowid cannot go in front of them. The check of
    // the next character keeps a column such as "allowed" from being taken for ALL.
    for (const char* modifier : {"DISTINCT", "ALL"}) {
        const size_t length = strlen(modifier);
        if (strncasecmp(rest.c_str() + word, modifier, length) == 0 &&
            (word + length == rest.size() || !std::isalnum((unsigned char)rest[word + length])))
            return std::nullopt;
    }
    // "select title from songs" becomes "SELECT rowid, title from songs".
    return "SELECT rowid," + rest;
}

// The one table every column of the statement comes from, the rowid included; empty when
// there is none.
std::string SourceTable(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    // More than one column is needed: the rowid and something to go with it.
    const char* table = count > 1 ? sqlite3_column_table_name(statement, 0) : nullptr;
    const char* origin = count > 1 ? sqlite3_column_origin_name(statement, 0) : nullptr;
    if (!table || !origin || strcasecmp(origin, "rowid") != 0)
        return {};
    for (int index = 1; index < count; ++index) {
        // A computed column such as count(*) has no table name, and a join brings in a second one;
        // either way the rows cannot be written back to one table.
        const char* own = sqlite3_column_table_name(statement, index);
        if (!own || strcmp(own, table) != 0)
            return {};
    }
    return table;
}

CursorState& CursorOf(const objrt::Message& message) {
    // Sound as long as objects of this class are made around a CursorState, as NewCursorObject
    // does.
    return static_cast<CursorState&>(SetOf(message));
}

objrt::Arg SetPosition(const objrt::Message& message) {
    CursorOf(message).SetPosition(message.ArgOrZero(0));
    return 0;
}

} // namespace

objrt::ClassDefinition CursorClassDefinition() {
    objrt::ClassDefinition definition;
    definition.name = "VCursor";
    definition.superclass = "NSObject";
    definition.instanceMethods = RecordSetMethods();
    // The rest of the methods are those common to record sets; a direct jump is added for cursors.
    definition.instanceMethods.emplace_back("setPosition:", SetPosition);
    return definition;
}

namespace {

// A database keeps at most this many plans; all go when one more is made.
constexpr size_t kKeptPlans = 64;

// Describes the statement's columns without running it. columns, undecided and origins are filled
// together and share one index, which leaves out the rowid.
std::shared_ptr<const CursorPlan> MakePlan(std::string sql, sqlite3_stmt* statement, int64_t schema,
                                           bool withRowid, std::string table) {
    auto plan = std::make_shared<CursorPlan>();
    plan->statementSql = std::move(sql);
    plan->schema = schema;
    plan->withRowid = withRowid;
    plan->table = std::move(table);
    const int count = sqlite3_column_count(statement);
    for (int index = withRowid ? 1 : 0; index < count; ++index) {
        const char* name = sqlite3_column_name(statement, index);
        const char* declared = sqlite3_column_decltype(statement, index);
        const std::optional<FieldKind> kind = KindOfDeclaredType(declared);
        // A declared type that names no known kind falls back to SQLite's affinity rule. A missing
        // one marks the column undecided, and the kind set here is then provisional.
        plan->columns.push_back({name ? name : "", kind ? *kind : KindByAffinity(declared)});
        plan->undecided.push_back(!declared);
        const char* origin = sqlite3_column_origin_name(statement, index);
        // Empty for an expression. UpdateRecord never meets that, since SourceTable accepts the
        // rowid form only when its columns come from a table.
        plan->origins.emplace_back(origin ? origin : "");
    }
    return plan;
}

// The statement of `sql` as a cursor runs it, and the plan it follows: the rowid form when
// the select fits it (tried quietly: a select it does not fit is run as it stands).
std::pair<CachedStatement, std::shared_ptr<const CursorPlan>> PlanStatement(DatabaseState& database,
                                                                            const std::string& sql) {
    if (const auto known = database.cursorPlans.find(sql); known != database.cursorPlans.end()) {
        // Quietly: under a schema that moved the text may fail, and is worked out again below.
        CachedStatement statement = database.TryPrepare(known->second->statementSql);
        // A plan made under another schema may name columns or types that have since changed. It
        // is then worked out anew and replaces the old entry below.
        if (statement && statement.schema() == known->second->schema)
            return {std::move(statement), known->second};
    }
    // The text as given is prepared first and not quietly, so a mistake in it is reported in the
    // caller's own words rather than in the rewritten form.
    CachedStatement plain = database.Prepare(sql);
    if (!sqlite3_stmt_readonly(plain.get()))
        RaiseSqlite(SQLITE_MISUSE, "a select was asked for with a statement that writes: \"" + sql + "\"");
    std::shared_ptr<const CursorPlan> plan;
    CachedStatement chosen;
    if (const std::optional<std::string> rewritten = WithRowid(sql)) {
        if (CachedStatement withRowid = database.TryPrepare(*rewritten)) {
            std::string table = SourceTable(withRowid.get());
            // The rewritten form must have exactly one column more than the plain one; otherwise
            // the cursor's columns would not line up with those asked for.
            if (!table.empty() &&
                sqlite3_column_count(withRowid.get()) == sqlite3_column_count(plain.get()) + 1) {
                plan = MakePlan(*rewritten, withRowid.get(), withRowid.schema(), true, std::move(table));
                // Moved after MakePlan, which still reads the statement's columns.
                chosen = std::move(withRowid);
            }
        }
    }
    if (!plan) {
        plan = MakePlan(sql, plain.get(), plain.schema(), false, std::string());
        chosen = std::move(plain);
    }
    // Cursors hold their plans by shared pointer, so clearing the map does not disturb those in
    // use.
    if (database.cursorPlans.size() >= kKeptPlans)
        database.cursorPlans.clear();
    database.cursorPlans[sql] = plan;
    return {std::move(chosen), std::move(plan)};
}

} // namespace

// Mistakes in the SQL surface here, while errors in reading rows surface at the cursor's first
// use. The object returned is autoreleased, so a caller that keeps it must retain it.
objrt::Id NewCursorObject(const std::shared_ptr<DatabaseState>& database, const std::string& sql,
                          objrt::Id values) {
    auto [statement, plan] = PlanStatement(*database, sql);
    // The values go in before the cursor takes the statement, because Run steps it without binding
    // anything.
    BindValues(statement.get(), values);
    auto cursor = std::make_shared<CursorState>(database, std::move(statement), std::move(plan));
    const objrt::Id id = NewRecordSetObject(std::move(cursor), "VCursor");
    objrt::Autorelease(id);
    return id;
}

} // namespace platform::sqlengine
