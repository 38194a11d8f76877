#pragma once
// The engine's cursor class "VCursor": the result of a select. The select is prepared when
// the cursor is made (a missing table or column raises there) and run at the cursor's first
// use, which reads every row into memory so that any record can be reached at once. Records
// count from 0 and a new cursor stands on its first one. A cursor over one table's columns
// can write changed values back ("updateRecord": UPDATE ... WHERE rowid = ?); any other
// cursor refuses to.
#include "sqlengine/CursorMemory.h"
#include "sqlengine/RecordSet.h"
#include "sqlengine/SqliteHandles.h"

#include <map>

namespace platform::sqlengine {

class CursorState : public RecordSet {
public:
    // `withRowid`: the statement's first column is the rowid of `table`, the one table all the
    // other columns come from.
    CursorState(std::shared_ptr<DatabaseState> database, Statement statement, bool withRowid,
                std::string table);

    FieldKind KindOf(size_t column) override;
    int64_t ReadNumber(size_t column) override;
    std::string_view ReadText(size_t column) override;
    void Write(size_t column, CellValue value) override;
    int64_t RecordCount() override;
    bool FirstRecord() override;
    bool LastRecord() override;
    bool NextRecord() override;
    bool PrevRecord() override;
    void UpdateRecord() override;
    // Raises SQLITE_RANGE for a position outside the records.
    void SetPosition(int64_t position);

private:
    struct ColumnData {
        BlockColumn<int64_t> numbers;
        BlockColumn<std::string_view> texts; // into `store_`
    };

    void Run();
    size_t Current();
    void MoveTo(size_t row);

    Statement statement_;
    bool withRowid_;
    std::string table_;
    std::vector<std::string> origins_; // each column's name in `table_`
    std::vector<bool> undecided_;      // no declared type: the first row's value decides
    bool ran_ = false;
    size_t rows_ = 0;
    std::vector<int64_t> rowids_;
    TextStore store_; // before data_: the texts outlive their views
    std::vector<ColumnData> data_;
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
