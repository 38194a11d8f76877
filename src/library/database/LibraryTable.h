#pragma once
// A table of a song database that knows its columns: it creates them in a table the engine
// has just made (CreateFields) or fetches them from a table an opened file holds
// (CacheFields), and keeps one field object per column, in column order, for every record
// the import writes. The column list is the order of "SELECT *".
#include "library/database/VTable.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class RecordBuffer;

enum class ColumnKind { VarChar, Text, Boolean, Byte, UShort, Long, ULong };

struct TableColumn {
    const char* name;
    ColumnKind kind;
    // VarChar: the maximum length in characters (code points); Text: the segment size; ULong:
    // the engine's flags.
    int32_t size = 0;
    // A VarChar whose text is stored whole even past its maximum length: a cut one would be
    // worse than none (a file's location).
    bool storedWhole = false;
};

class LibraryTable : public VTable {
public:
    LibraryTable(const NSID& table, std::span<const TableColumn> columns);
    ~LibraryTable() override;

    void CacheFields();
    void CreateFields();

    std::span<const TableColumn> Columns() const { return columns_; }
    // False until CreateFields or CacheFields ran, and when a column the file lacks gave a
    // nil field.
    bool HasEveryColumn() const;

    // The field of column `index` (in column order). Raises NilObjectException before
    // CreateFields or CacheFields.
    VField& ColumnField(size_t index) const { return Existing(index); }
    // Where each column (in column order) stands among the engine's columns of the table,
    // which a file made elsewhere may order otherwise; none for a column the file lacks.
    // Raises NilObjectException before CreateFields or CacheFields.
    std::span<const std::optional<size_t>> EnginePositions() const;
    // The record an import fills for this table, one at a time; made at first use.
    RecordBuffer& Record();

protected:
    // The field of column `index` (in column order), of the class its kind names. Raises
    // NilObjectException before CreateFields or CacheFields.
    template <typename Field>
    Field& FieldAt(size_t index) const {
        return static_cast<Field&>(Existing(index));
    }

private:
    VField& Existing(size_t index) const;
    // Each field's place among the engine's columns, asked once when the fields are made or fetched.
    void FindEnginePositions();

    std::span<const TableColumn> columns_;
    std::vector<std::unique_ptr<VField>> fields_;
    std::vector<std::optional<size_t>> enginePositions_;
    std::unique_ptr<RecordBuffer> record_;
};
