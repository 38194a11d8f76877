/*
 * Turns a static column list into live field objects, one per column and in the same order.
 * CreateFields and CacheFields differ only in whether each field is created or fetched; both then
 * ask each field for its place in the engine's table. The accessors rely on that shared order, so
 * one of the two must have run before a field or a position is used.
 */
#include "library/database/LibraryTable.h"

#include "core/Exceptions.h"
#include "library/database/RecordBuffer.h"

namespace {

// For ULong a size other than 0 is passed on as flags, so UniqueID with 6 is created with them,
// while a size of 0 takes the overload without flags.
std::unique_ptr<VField> Created(VTable& table, const TableColumn& column) {
    const QString name = QString::fromLatin1(column.name);
    switch (column.kind) {
    case ColumnKind::VarChar:
        return table.CreateVarCharField(name, column.size);
    case ColumnKind::Text:
        return table.CreateTextField(name, column.size);
    case ColumnKind::Boolean:
        return table.CreateBooleanField(name);
    case ColumnKind::Byte:
        return table.CreateByteField(name);
    case ColumnKind::UShort:
        return table.CreateUShortField(name);
    case ColumnKind::Long:
        return table.CreateLongField(name);
    case ColumnKind::ULong:
        return column.size != 0 ? table.CreateULongField(name, column.size) : table.CreateULongField(name);
    }
    return nullptr;
}

// Only name and kind matter here; sizes and flags count at creation alone.
std::unique_ptr<VField> Fetched(VTable& table, const TableColumn& column) {
    const QString name = QString::fromLatin1(column.name);
    switch (column.kind) {
    case ColumnKind::VarChar:
        return table.GetVarCharField(name);
    case ColumnKind::Text:
        return table.GetTextField(name);
    case ColumnKind::Boolean:
        return table.GetBooleanField(name);
    case ColumnKind::Byte:
        return table.GetByteField(name);
    case ColumnKind::UShort:
        return table.GetUShortField(name);
    case ColumnKind::Long:
        return table.GetLongField(name);
    case ColumnKind::ULong:
        return table.GetULongField(name);
    }
    return nullptr;
}

} // namespace

LibraryTable::LibraryTable(const NSID& table, std::span<const TableColumn> columns)
    : VTable(table), columns_(columns) {}

// Defined here because RecordBuffer is only forward-declared in the header, and the unique_ptr
// needs the complete type to delete it.
LibraryTable::~LibraryTable() = default;

RecordBuffer& LibraryTable::Record() {
    if (!record_)
        record_ = std::make_unique<RecordBuffer>(*this);
    return *record_;
}

// A failure part-way keeps the fields made so far: the caller gives up on the table.
void LibraryTable::CreateFields() {
    fields_.clear();
    enginePositions_.clear();
    for (const TableColumn& column : columns_)
        fields_.push_back(Created(*this, column));
    FindEnginePositions();
}

// Running this again destroys the earlier field objects, so references taken from ColumnField or
// the accessors do not survive it.
void LibraryTable::CacheFields() {
    fields_.clear();
    enginePositions_.clear();
    for (const TableColumn& column : columns_)
        fields_.push_back(Fetched(*this, column));
    FindEnginePositions();
}

void LibraryTable::FindEnginePositions() {
    for (const auto& field : fields_) {
        enginePositions_.push_back(field->IsNil() ? std::nullopt
                                                  : std::optional<size_t>(size_t(field->ColumnIndex())));
    }
}

std::span<const std::optional<size_t>> LibraryTable::EnginePositions() const {
    // Positions are filled in last, so after a failure part-way this raises even though some
    // fields can already be reached through Existing.
    if (enginePositions_.size() != columns_.size())
        throw NilObjectException(QStringLiteral("The table's fields were used before they were made"));
    return enginePositions_;
}

bool LibraryTable::HasEveryColumn() const {
    // The sizes differ before the fields are made and after a run that stopped part-way.
    if (fields_.size() != columns_.size())
        return false;
    for (const auto& field : fields_) {
        if (field->IsNil())
            return false;
    }
    return true;
}

VField& LibraryTable::Existing(size_t index) const {
    // The message reads columns_[index], so index must be a valid column even when the fields are
    // not there yet.
    if (index >= fields_.size())
        throw NilObjectException(QStringLiteral("The table's field %1 was used before its fields were made")
                                     .arg(QString::fromLatin1(columns_[index].name)));
    return *fields_[index];
}
