#include "library/database/RecordBuffer.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/LibraryTable.h"

#include <algorithm>

namespace {

// What the engine keeps of an integer in a column of this kind.
int64_t Narrowed(ColumnKind kind, int64_t value) {
    switch (kind) {
    case ColumnKind::Boolean:
        return value != 0 ? 1 : 0;
    case ColumnKind::Byte:
        return uint8_t(value);
    case ColumnKind::UShort:
        return uint16_t(value);
    case ColumnKind::Long:
        return int32_t(value);
    case ColumnKind::ULong:
        return uint32_t(value);
    case ColumnKind::VarChar:
    case ColumnKind::Text:
        break;
    }
    return value;
}

} // namespace

RecordBuffer::RecordBuffer(LibraryTable& table)
    : table_(table), numbers_(table.Columns().size()), texts_(table.Columns().size()),
      given_(table.Columns().size()) {}

RecordBuffer::~RecordBuffer() = default;

void RecordBuffer::Clear() {
    std::fill(numbers_.begin(), numbers_.end(), 0);
    for (QString& text : texts_)
        text.clear();
    std::fill(given_.begin(), given_.end(), false);
    everyColumnGiven_ = false;
}

void RecordBuffer::SetNumber(size_t column, int64_t value) {
    numbers_.at(column) = Narrowed(table_.Columns()[column].kind, value);
    given_[column] = true;
}

void RecordBuffer::SetText(size_t column, const QString& text) {
    texts_.at(column) = text;
    given_[column] = true;
}

int32_t RecordBuffer::Number(size_t column) const {
    return int32_t(uint32_t(numbers_.at(column)));
}

const QString& RecordBuffer::Text(size_t column) const {
    return texts_.at(column);
}

void RecordBuffer::WriteText(size_t column) {
    const QString& text = texts_[column];
    utf8_.resize(encoder_.requiredSpace(text.size()));
    const char* end = encoder_.appendToBuffer(utf8_.data(), text);
    encoder_.resetState();
    table_.ColumnField(column).SetUTF8Text(QByteArrayView(utf8_.constData(), end - utf8_.constData()));
}

void RecordBuffer::Add() {
    if (!everyColumnGiven_)
        everyColumnGiven_ = std::all_of(given_.begin(), given_.end(), [](bool given) { return given; });
    const std::span<const TableColumn> columns = table_.Columns();
    const KernelLockHolder lock;
    // Columns without a value are blank; with every column given there is nothing to blank.
    if (!everyColumnGiven_)
        table_.SetBlank(1);
    for (size_t column = 0; column < columns.size(); ++column) {
        if (!given_[column])
            continue;
        if (columns[column].kind == ColumnKind::VarChar || columns[column].kind == ColumnKind::Text)
            WriteText(column);
        else
            table_.ColumnField(column).SetValue(int32_t(numbers_[column]));
    }
    table_.AddRecord();
}
