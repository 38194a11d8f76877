#pragma once
// The engine's table class "VTable": one table of a song database. Its columns are added one
// by one by the typed field creators (the first one makes the SQLite table). Its current
// record is also its record buffer: "setBlank:" fills it with blank values, the field
// objects set values into it, "addRecord" inserts it through one cached prepared statement,
// and the moves read a stored record into it by rowid, which "updateRecord" writes back.
// "addRecordValues:count:" fills the buffer from a whole record and adds it in one message.
#include "sqlengine/RecordSet.h"
#include "sqlengine/SentRecord.h"
#include "sqlengine/SqliteHandles.h"

#include <span>

namespace platform::sqlengine {

class TableState : public RecordSet {
public:
    TableState(std::shared_ptr<DatabaseState> database, std::string name, bool exists);

    const std::string& Name() const { return name_; }
    // False until its first column makes the SQLite table.
    bool Exists() const { return exists_; }
    // Takes up the columns SQLite has for the table; false when they no longer begin with
    // the ones this table object knew (its field objects would read other columns).
    bool LoadColumns();
    void CreateColumn(const std::string& name, FieldKind kind, int64_t maxLength, int64_t flags);

    int64_t ReadNumber(size_t column) override;
    std::string_view ReadText(size_t column) override;
    void Write(size_t column, int64_t number, std::string_view text) override;
    int64_t RecordCount() override;
    bool FirstRecord() override;
    bool LastRecord() override;
    bool NextRecord() override;
    bool PrevRecord() override;
    void UpdateRecord() override;
    void SetBlank();
    // The buffer takes the values, the columns after them blank; a value whose kind is not
    // its column's raises SQLITE_MISMATCH, more values than columns SQLITE_RANGE.
    void SetRecord(std::span<const SentValue> values);
    void AddRecord();

private:
    // Reads the record the query finds into the buffer; false when there is none.
    bool Load(const std::string& where, bool bindCurrent);
    CellValue& Cell(size_t column);

    std::string name_;
    bool exists_;
    std::vector<CellValue> buffer_;
    std::optional<int64_t> current_; // the rowid of the current record
    Statement insert_;
};

objrt::ClassDefinition TableClassDefinition();
// A new table object of the database, owned by the caller.
objrt::Id NewTableObject(std::shared_ptr<TableState> table);

} // namespace platform::sqlengine
