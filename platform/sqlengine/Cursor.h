#pragma once
// The engine's cursor class "VCursor": the result of a select. The select is prepared when
// the cursor is made (a missing table or column raises there) and run at the cursor's first
// use, which reads every row into memory so that any record can be reached at once. Records
// count from 0 and a new cursor stands on its first one. A cursor over one table's columns
// can write changed values back ("updateRecord": UPDATE ... WHERE rowid = ?); any other
// cursor refuses to.
#include "sqlengine/CursorMemory.h"
#include "sqlengine/RecordSet.h"
#include "sqlengine/StatementCache.h"

#include <map>

namespace platform::sqlengine {

// How the cursors of one SQL text are made, worked out once and kept by the database until
// its schema moves: the text run (the select itself, or its rowid form) and its columns.
struct CursorPlan {
    std::string statementSql;
    int64_t schema = 0; // the schema version the plan was made under
    // The statement's first column is the rowid of `table`, the one table all the other
    // columns come from.
    bool withRowid = false;
    std::string table;
    std::vector<Column> columns;
    std::vector<bool> undecided;      // no declared type: the first row's value decides
    std::vector<std::string> origins; // each column's name in `table`
};

class CursorState : public RecordSet {
public:
    CursorState(std::shared_ptr<DatabaseState> database, CachedStatement statement,
                std::shared_ptr<const CursorPlan> plan);

    FieldKind KindOf(size_t column) override;
    int64_t ReadNumber(size_t column) override;
    std::string_view ReadText(size_t column) override;
    std::optional<std::string_view> KeptText(size_t column) override;
    void Write(size_t column, int64_t number, std::string_view text) override;
    int64_t RecordCount() override;
    bool FirstRecord() override;
    bool LastRecord() override;
    bool NextRecord() override;
    bool PrevRecord() override;
    void UpdateRecord() override;
    // Raises SQLITE_RANGE for a position outside the records.
    void SetPosition(int64_t position);

private:
    void Run();
    size_t Current();
    // One value as read: a number, or the address of a text kept in `store_`.
    int64_t Cell(size_t row, size_t column) const;
    void MoveTo(size_t row);

    CachedStatement statement_; // given back once every row is read
    std::shared_ptr<const CursorPlan> plan_;
    bool withRowid_;
    std::vector<char> textual_; // each column's kind, as Run reads it
    bool ran_ = false;
    size_t rows_ = 0;
    std::vector<int64_t> rowids_;
    TextStore store_; // before cells_: the texts outlive the cells that point into it
    // Row after row, each row's cells side by side: the grid reads a row's every column
    // before the next row, and a row's values then share cache lines (and its texts lie
    // together in `store_`), where one column's values apart made each read a cache miss.
    // Eight bytes a cell: a large result is written once, into memory no cache holds, and
    // its size is most of what reading it costs.
    BlockColumn<int64_t> cells_;
    std::optional<size_t> position_;
    std::vector<std::optional<CellValue>> pending_; // set, not yet written back
    bool hasPending_ = false;
    std::map<std::pair<size_t, size_t>, CellValue> written_; // (row, column) written back
    std::string numberText_;
};

objrt::ClassDefinition CursorClassDefinition();
// Prepares `sql` as a cursor of the database, its values bound: autoreleased.
objrt::Id NewCursorObject(const std::shared_ptr<DatabaseState>& database, const std::string& sql,
                          objrt::Id values);

} // namespace platform::sqlengine
