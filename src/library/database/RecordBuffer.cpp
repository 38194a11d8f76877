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

bool IsTextColumn(ColumnKind kind) {
    return kind == ColumnKind::VarChar || kind == ColumnKind::Text;
}

// The first `length` characters (code points) of `text`: a pair of surrogates is never split.
QString CutToLength(const QString& text, qsizetype length) {
    // Each character is one or two UTF-16 units: a text of no more units is short enough.
    if (text.size() <= length)
        return text;
    qsizetype end = 0;
    for (qsizetype characters = 0; characters < length && end < text.size(); ++characters)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end);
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
}

void RecordBuffer::SetNumber(size_t column, int64_t value) {
    numbers_.at(column) = Narrowed(table_.Columns()[column].kind, value);
    given_[column] = true;
}

void RecordBuffer::SetText(size_t column, const QString& text) {
    QString& stored = texts_.at(column);
    const TableColumn& declared = table_.Columns()[column];
    // A source's text can be of any length (a 50 MB name in a damaged or hostile file): the
    // record holds no more than its column is declared for.
    const bool cut = declared.kind == ColumnKind::VarChar && !declared.storedWhole;
    stored = cut ? CutToLength(text, declared.size) : text;
    given_[column] = true;
}

int32_t RecordBuffer::Number(size_t column) const {
    return int32_t(uint32_t(numbers_.at(column)));
}

const QString& RecordBuffer::Text(size_t column) const {
    return texts_.at(column);
}

void RecordBuffer::PrepareValues() {
    using platform::sqlengine::SentValue;
    const std::span<const TableColumn> columns = table_.Columns();
    const std::span<const std::optional<size_t>> positions = table_.EnginePositions();
    qsizetype space = 0;
    size_t engineColumns = 0;
    for (size_t column = 0; column < columns.size(); ++column) {
        if (const std::optional<size_t> position = positions[column])
            engineColumns = std::max(engineColumns, *position + 1);
        if (given_[column] && IsTextColumn(columns[column].kind))
            space += encoder_.requiredSpace(texts_[column].size());
    }
    // Room for every text at once: the addresses handed over stay valid as the texts go in. The
    // buffer only grows, so that records without texts (a playlist's entries) allocate nothing.
    if (space > utf8_.size())
        utf8_.resize(space);
    char* next = utf8_.data();
    values_.assign(engineColumns, SentValue{});
    for (size_t column = 0; column < columns.size(); ++column) {
        const std::optional<size_t> position = positions[column];
        // A column the file lacks keeps nothing, as its nil field would.
        if (!given_[column] || !position)
            continue;
        if (IsTextColumn(columns[column].kind)) {
            char* end = encoder_.appendToBuffer(next, texts_[column]);
            encoder_.resetState();
            values_[*position] = {SentValue::Kind::Text, 0, next, end - next};
            next = end;
        } else {
            // As a 32-bit Integer, which the engine narrows to the column's width.
            values_[*position] = {SentValue::Kind::Number, int32_t(numbers_[column]), nullptr, 0};
        }
    }
}

void RecordBuffer::Add() {
    PrepareValues();
    const KernelLockHolder lock;
    table_.AddRecordValues(values_);
}
