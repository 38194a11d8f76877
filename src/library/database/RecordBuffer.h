#pragma once
// One record of a library table as an import fills it, kept on our side until it is written
// whole: one send, under the kernel lock, hands the engine every column's value (the ones not
// given blank) and adds the record. A text reaches the engine as UTF-8 bytes, encoded into one
// buffer reused for every record: no string object.
// Values read back as the table stores them: integers narrowed to the column's type, texts cut
// to a VarChar column's maximum length.
#include "library/database/NSObject.h"
#include "sqlengine/SentRecord.h"

#include <QString>
#include <QStringEncoder>
#include <memory>
#include <vector>

class LibraryTable;

class RecordBuffer {
public:
    explicit RecordBuffer(LibraryTable& table);
    ~RecordBuffer();
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    // Every column blank: 0 and the empty text.
    void Clear();
    // The column is counted from 0, in the table's column order.
    void SetNumber(size_t column, int64_t value);
    void SetText(size_t column, const QString& text);
    // As the engine answers a 32-bit Integer: the low 32 bits of the stored value.
    int32_t Number(size_t column) const;
    const QString& Text(size_t column) const;

    // Adds the record, the kernel lock taken for the whole write (so the caller must not hold
    // it). The engine's failures pass on, a refusal of the unique index included; the values
    // stay as they were.
    void Add();

private:
    // The values to send, the texts encoded into utf8_.
    void PrepareValues();

    LibraryTable& table_;
    std::vector<int64_t> numbers_;
    std::vector<QString> texts_;
    std::vector<bool> given_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
    QByteArray utf8_;
    std::vector<platform::sqlengine::SentValue> values_;
};
