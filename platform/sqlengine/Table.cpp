/*
 * Keeps a table's columns, a buffer for one record and the rowid that buffer stands for, and
 * answers the table class's messages with them. Cell i of the buffer belongs to column i, so code
 * that changes one list changes the other. Moves go through Load, which fills the buffer from a
 * one-row SELECT; AddRecord and UpdateRecord bind the cells back in column order. The message
 * functions that run SQL take the database's mutex before they call the table.
 */
#include "sqlengine/Table.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/Database.h"
#include "sqlengine/SqlStatement.h"

namespace platform::sqlengine {

TableState::TableState(std::shared_ptr<DatabaseState> database, std::string name, bool exists)
    : RecordSet(std::move(database)), name_(std::move(name)), exists_(exists) {
    // With no columns known yet, the name comparison in LoadColumns has nothing to reject, so its
    // result needs no check here.
    if (exists_)
        LoadColumns();
}

// Gathers the whole list before touching any member, so a false result leaves columns, buffer and
// cached insert as they were. Names are compared by position: if (a, b) is known, (a, b, c) is
// taken up and (a, c) is refused at index 1. Kinds are not compared; the new ones replace the old.
bool TableState::LoadColumns() {
    sqlite3* connection = database_->Connection();
    const CachedStatement statement = database_->Prepare("SELECT name, type FROM pragma_table_info(?)");
    sqlite3_bind_text(statement.get(), 1, name_.data(), int(name_.size()), SQLITE_TRANSIENT);
    std::vector<Column> found;
    int status;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
        // A declared type that KindOfDeclaredType does not recognise still gets a kind, from its
        // affinity.
        const std::optional<FieldKind> kind = KindOfDeclaredType(type);
        found.push_back({name ? name : "", kind ? *kind : KindByAffinity(type)});
    }
    // The loop ends on anything but a row; only SQLITE_DONE means that the list is complete.
    if (status != SQLITE_DONE)
        RaiseFrom(connection, status);
    for (size_t column = 0; column < columns_.size(); ++column) {
        if (column >= found.size() || found[column].name != columns_[column].name)
            return false;
    }
    columns_ = std::move(found);
    buffer_.resize(columns_.size());
    // The cached INSERT names the former columns; AddRecord prepares a new one when it next runs.
    insert_.reset();
    return true;
}

void TableState::CreateColumn(const std::string& name, FieldKind kind, int64_t maxLength, int64_t flags) {
    sqlite3* connection = database_->Connection();
    const std::string definition = QuotedName(name) + " " + ColumnDefinition(kind, maxLength);
    // SQLite has no table without columns, so the first column comes with CREATE TABLE and later
    // ones with ALTER TABLE.
    Execute(connection, exists_ ? "ALTER TABLE " + QuotedName(name_) + " ADD COLUMN " + definition
                                : "CREATE TABLE " + QuotedName(name_) + " (" + definition + ")");
    exists_ = true;
    // Flag 4: the values are unique; flag 2: looked up by value.
    if (flags & 4 || flags & 2) {
        // With both bits set, as in flags 6, one unique index is enough, since it serves lookups
        // too. Column id of table songs gets an index named songs_id.
        Execute(connection, std::string(flags & 4 ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                                QuotedName(name_ + "_" + name) + " ON " + QuotedName(name_) + " (" +
                                QuotedName(name) + ")");
    }
    columns_.push_back({name, kind});
    buffer_.emplace_back();
    insert_.reset();
    // SQLite changes this number with each schema change, so it is read after the statements above
    // to include them.
    database_->schemaCookie = QueryInteger(connection, "PRAGMA schema_version");
}

// at() throws for a column outside the buffer, which covers ReadNumber, ReadText and Write as
// well.
CellValue& TableState::Cell(size_t column) {
    return buffer_.at(column);
}

int64_t TableState::ReadNumber(size_t column) {
    return Cell(column).number;
}

// The view points into the buffer: it holds only until the cell is written, blanked or loaded
// again, or a column is added.
std::string_view TableState::ReadText(size_t column) {
    return Cell(column).text;
}

// Into the buffer's own strings: filling record after record reuses their memory.
void TableState::Write(size_t column, int64_t number, std::string_view text) {
    // Only the buffer changes here; the database sees the value when AddRecord or UpdateRecord
    // runs.
    CellValue& cell = Cell(column);
    cell.number = number;
    cell.text.assign(text);
}

int64_t TableState::RecordCount() {
    if (!exists_)
        return 0;
    const CachedStatement statement = database_->Prepare("SELECT count(*) FROM " + QuotedName(name_));
    const int status = sqlite3_step(statement.get());
    // A count without GROUP BY yields exactly one row, even for an empty table, so any other
    // status is an error.
    if (status != SQLITE_ROW)
        RaiseFrom(database_->Connection(), status);
    return sqlite3_column_int64(statement.get(), 0);
}

// Puts the where text straight into the SQL after the table name; with bindCurrent it must hold
// one parameter, for the current rowid. When no row is found, buffer and current record stay
// untouched. With rowids 1, 2 and 5 and the record 2 current, NextRecord asks for rowid > 2 and
// loads 5, so gaps do not matter.
bool TableState::Load(const std::string& where, bool bindCurrent) {
    if (!exists_ || columns_.empty())
        return false;
    sqlite3* connection = database_->Connection();
    std::string columns;
    for (const Column& column : columns_)
        columns += ", " + QuotedName(column.name);
    const CachedStatement statement = database_->Prepare("SELECT rowid" + columns + " FROM " +
                                                         QuotedName(name_) + " " + where + " LIMIT 1");
    if (bindCurrent)
        sqlite3_bind_int64(statement.get(), 1, current_.value_or(0));
    const int status = sqlite3_step(statement.get());
    if (status == SQLITE_DONE)
        return false;
    if (status != SQLITE_ROW)
        RaiseFrom(connection, status);
    // The rowid is result column 0, which shifts each table column by one: column 0 is read from
    // result column 1.
    current_ = sqlite3_column_int64(statement.get(), 0);
    for (size_t column = 0; column < columns_.size(); ++column) {
        CellValue& cell = buffer_[column];
        if (IsText(columns_[column].kind)) {
            // The text is fetched before its byte count, because fetching may convert the value to
            // UTF-8 and so change its length. A NULL gives a null pointer and 0 bytes, hence an
            // empty text.
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), int(column) + 1));
            cell.text.assign(text ? text : "",
                             size_t(sqlite3_column_bytes(statement.get(), int(column) + 1)));
            // The half of the cell that its kind does not use is cleared, so nothing of the
            // previous record shows through.
            cell.number = 0;
        } else {
            cell.number = sqlite3_column_int64(statement.get(), int(column) + 1);
            cell.text.clear();
        }
    }
    return true;
}

bool TableState::FirstRecord() {
    return Load("ORDER BY rowid", false);
}

bool TableState::LastRecord() {
    return Load("ORDER BY rowid DESC", false);
}

// Past either end the current record stays as it was.
bool TableState::NextRecord() {
    // Without a current record, as after SetBlank, there is no place to move from and no query is
    // run.
    return current_ && Load("WHERE rowid > ? ORDER BY rowid", true);
}

bool TableState::PrevRecord() {
    return current_ && Load("WHERE rowid < ? ORDER BY rowid DESC", true);
}

// The texts keep their memory: filling record after record allocates nothing.
void TableState::SetBlank() {
    for (CellValue& cell : buffer_) {
        cell.number = 0;
        cell.text.clear();
    }
    // From here until a load or an insert, UpdateRecord raises and the relative moves return
    // false.
    current_.reset();
}

// The count is checked before the buffer is blanked, so too many values leave it as it was; a
// wrong kind is met only while filling, when the earlier values are already in. Three values for
// five columns leave columns 3 and 4 blank.
void TableState::SetRecord(std::span<const SentValue> values) {
    if (values.size() > columns_.size())
        RaiseSqlite(SQLITE_RANGE, "a record of " + std::to_string(values.size()) + " values for the " +
                                      std::to_string(columns_.size()) + " columns of " + name_);
    SetBlank();
    for (size_t column = 0; column < values.size(); ++column) {
        const SentValue& value = values[column];
        // A blank suits a column of any kind: the cell keeps the 0 and empty text SetBlank gave
        // it.
        if (value.kind == SentValue::Kind::Blank)
            continue;
        const FieldKind kind = columns_[column].kind;
        // Only text against number is told apart here; a number then goes through Narrowed with
        // the kind of its column.
        if (IsText(kind) != (value.kind == SentValue::Kind::Text))
            RaiseSqlite(SQLITE_MISMATCH, "a value of the wrong kind for column " + columns_[column].name);
        if (value.kind == SentValue::Kind::Text) {
            // A null address is accepted only with length 0, which means an empty text. A negative
            // length would turn into a huge size_t below.
            if (value.length < 0 || (!value.utf8 && value.length != 0))
                RaiseSqlite(SQLITE_MISUSE, "a text without its bytes for column " + columns_[column].name);
            buffer_[column].text.assign(value.utf8 ? value.utf8 : "", size_t(value.length));
        } else {
            buffer_[column].number = Narrowed(kind, value.number);
        }
    }
}

void TableState::AddRecord() {
    sqlite3* connection = database_->Connection();
    if (columns_.empty())
        RaiseSqlite(SQLITE_MISUSE, "the table " + name_ + " has no columns to add a record to");
    // Prepared once per column list and kept, so that a run of inserts does not parse the SQL
    // again. Columns title and year give (title, year) VALUES (?, ?).
    if (!insert_) {
        std::string names;
        std::string marks;
        for (const Column& column : columns_) {
            names += (names.empty() ? "" : ", ") + QuotedName(column.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        insert_ = PrepareOne(connection,
                             "INSERT INTO " + QuotedName(name_) + " (" + names + ") VALUES (" + marks + ")");
    }
    for (size_t column = 0; column < columns_.size(); ++column)
        BindCell(insert_.get(), int(column) + 1, columns_[column].kind, buffer_[column]);
    // Every parameter is bound again for the next record: the bindings need no clearing.
    const int status = sqlite3_step(insert_.get());
    // Reset comes before the status check, so that the statement is ready for another record even
    // when this one failed.
    sqlite3_reset(insert_.get());
    if (status != SQLITE_DONE)
        RaiseFrom(connection, status);
    // The added record becomes the current one, so UpdateRecord can follow directly. SQLite keeps
    // this rowid per connection, so no other insert may come in between.
    current_ = sqlite3_last_insert_rowid(connection);
}

// Writes back every column from the buffer, changed or not.
void TableState::UpdateRecord() {
    sqlite3* connection = database_->Connection();
    if (!current_)
        RaiseSqlite(SQLITE_MISUSE, "the table " + name_ + " has no current record to update");
    std::string assignments;
    for (const Column& column : columns_)
        assignments += (assignments.empty() ? "" : ", ") + QuotedName(column.name) + " = ?";
    const CachedStatement statement =
        database_->Prepare("UPDATE " + QuotedName(name_) + " SET " + assignments + " WHERE rowid = ?");
    for (size_t column = 0; column < columns_.size(); ++column)
        BindCell(statement.get(), int(column) + 1, columns_[column].kind, buffer_[column]);
    // The rowid follows the column values: with three columns it is parameter 4.
    sqlite3_bind_int64(statement.get(), int(columns_.size()) + 1, *current_);
    RunToEnd(connection, statement.get());
}

namespace {

// The unchecked cast relies on the receiver having been made by NewTableObject, which accepts
// nothing but a TableState.
TableState& TableOf(const objrt::Message& message) {
    return static_cast<TableState&>(SetOf(message));
}

objrt::Arg Text(const objrt::Message& message, size_t index) {
    return message.ArgOrZero(index);
}

// The two numbers are argument positions. Position 0 is the column's name, so 0 here means that
// the message carries no such argument and the value 0 is used.
template <FieldKind kind, int lengthArgument, int flagsArgument>
objrt::Arg CreateField(const objrt::Message& message) {
    auto& object = objrt::Receiver<RecordSetObject>(message);
    TableState& table = TableOf(message);
    const std::lock_guard lock(table.Database().mutex);
    const std::string name = objrt::StringValue(Text(message, 0));
    const int64_t maxLength = lengthArgument > 0 ? Text(message, lengthArgument) : 0;
    const int64_t flags = flagsArgument > 0 ? Text(message, flagsArgument) : 0;
    table.CreateColumn(name, kind, maxLength, flags);
    // CreateColumn appends, so the new field is the one at the last index.
    return table.FieldAt(table.ColumnCount() - 1, object.set);
}

objrt::Arg SetBlank(const objrt::Message& message) {
    TableState& table = TableOf(message);
    table.SetBlank();
    return 0;
}

objrt::Arg AddRecord(const objrt::Message& message) {
    TableState& table = TableOf(message);
    const std::lock_guard lock(table.Database().mutex);
    table.AddRecord();
    return 0;
}

// The values' address and their count.
objrt::Arg AddRecordValues(const objrt::Message& message) {
    TableState& table = TableOf(message);
    const auto* values = reinterpret_cast<const SentValue*>(Text(message, 0));
    const objrt::Arg count = Text(message, 1);
    // No address with a count of 0 is allowed and adds a record of blanks.
    if (count < 0 || (!values && count != 0))
        objrt::Raise(objrt::kInvalidArgumentException, "addRecordValues:count: without its values");
    // One lock spans filling and inserting, so that no other holder of the mutex can change the
    // buffer between the two.
    const std::lock_guard lock(table.Database().mutex);
    table.SetRecord(std::span(values, size_t(count)));
    table.AddRecord();
    return 0;
}

} // namespace

objrt::ClassDefinition TableClassDefinition() {
    objrt::ClassDefinition definition;
    definition.name = "VTable";
    definition.superclass = "NSObject";
    definition.instanceMethods = RecordSetMethods();
    // The segment size of createTextField:segmentSize: is not read: both of its positions are 0.
    const std::vector<std::pair<std::string, objrt::Method>> own = {
        {"createVarCharField:maxLength:", CreateField<FieldKind::VarChar, 1, 0>},
        {"createTextField:segmentSize:", CreateField<FieldKind::Text, 0, 0>},
        {"createBooleanField:", CreateField<FieldKind::Boolean, 0, 0>},
        {"createByteField:", CreateField<FieldKind::Byte, 0, 0>},
        {"createUShortField:", CreateField<FieldKind::UShort, 0, 0>},
        {"createLongField:", CreateField<FieldKind::Long, 0, 0>},
        {"createULongField:", CreateField<FieldKind::ULong, 0, 0>},
        {"createULongField:flags:", CreateField<FieldKind::ULong, 0, 1>},
        {"setBlank:", SetBlank},
        {"addRecord", AddRecord},
        {"addRecordValues:count:", AddRecordValues},
    };
    definition.instanceMethods.insert(definition.instanceMethods.end(), own.begin(), own.end());
    return definition;
}

objrt::Id NewTableObject(std::shared_ptr<TableState> table) {
    return NewRecordSetObject(std::move(table), "VTable");
}

} // namespace platform::sqlengine
