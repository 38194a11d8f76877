#pragma once
// What tables and cursors share: columns with kinds, a current record whose values the field
// objects read and write, moving between records, and the field objects themselves (one per
// column, made on first use, released with the table or cursor). A record set belongs to a
// database; once that database is closed, or the table dropped, every use raises.
#include "objrt/Runtime.h"
#include "sqlengine/FieldKind.h"

#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sqlengine {

struct DatabaseState;

struct Column {
    std::string name;
    FieldKind kind;
};

struct CellValue {
    int64_t number = 0;
    std::string text;
};

class RecordSet {
public:
    explicit RecordSet(std::shared_ptr<DatabaseState> database);
    virtual ~RecordSet() = default;

    // Raises SQLITE_MISUSE once the database was closed (or reopened) or the set dropped.
    void RequireUsable() const;
    void MarkDropped() { dropped_ = true; }
    DatabaseState& Database() { return *database_; }

    // Columns counted from 0; by name ignoring ASCII case, the first of that name.
    virtual size_t ColumnCount() { return columns_.size(); }
    const Column& ColumnAt(size_t column) { return columns_.at(column); }
    // The kind a field reads its column in (a cursor runs its select first to know it).
    virtual FieldKind KindOf(size_t column) { return columns_.at(column).kind; }
    std::optional<size_t> ColumnNamed(std::string_view name);

    // The current record's values; no current record raises SQLITE_RANGE.
    virtual int64_t ReadNumber(size_t column) = 0;
    virtual std::string_view ReadText(size_t column) = 0;
    // The current record's text of a text column when the set keeps it unchanged for its
    // whole life with a NUL after it (a cursor's rows as read); none otherwise.
    virtual std::optional<std::string_view> KeptText(size_t /*column*/) { return std::nullopt; }
    // A numeric column takes `number`, a text column `text` (copied).
    virtual void Write(size_t column, int64_t number, std::string_view text) = 0;

    virtual int64_t RecordCount() = 0;
    virtual bool FirstRecord() = 0;
    virtual bool LastRecord() = 0;
    virtual bool NextRecord() = 0;
    virtual bool PrevRecord() = 0;
    virtual void UpdateRecord() = 0;

    // The field object of a column, the same one every time; 0 for a column beyond the set's.
    objrt::Id FieldAt(size_t column, const std::shared_ptr<RecordSet>& self);
    // The table's or cursor's object has gone: its field objects go with it.
    void ReleaseFields();

protected:
    std::shared_ptr<DatabaseState> database_;
    uint64_t generation_;
    std::vector<Column> columns_;

private:
    std::vector<objrt::Id> fields_;
    bool dropped_ = false;
};

// The runtime object of a table or cursor.
class RecordSetObject : public objrt::Object {
public:
    std::shared_ptr<RecordSet> set;
    ~RecordSetObject() override {
        if (set)
            set->ReleaseFields();
    }
};

// A new table or cursor object of the class, owned by the caller.
objrt::Id NewRecordSetObject(std::shared_ptr<RecordSet> set, const char* className);
// Binds a value as its column keeps it; the value must outlive the statement's step.
void BindCell(sqlite3_stmt* statement, int parameter, FieldKind kind, const CellValue& value);

// The messages tables and cursors both answer: the typed field look-ups by name and by
// position (from 1), record count, moves, update, and the record buffer's blank and add
// (which cursors refuse).
std::vector<std::pair<std::string, objrt::Method>> RecordSetMethods();
RecordSet& SetOf(const objrt::Message& message);

} // namespace platform::sqlengine
