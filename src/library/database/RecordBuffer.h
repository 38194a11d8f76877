#pragma once
// One record of a library table as an import fills it, kept on our side until it is written
// whole: one hold of the kernel lock sets the engine's record buffer (a send for each column
// given a value, the blank ones left to "setBlank:") and adds the record. A text reaches the
// engine through one string object per column, refilled for every record, never a new
// autoreleased string per value. Values read back as the table stores them: integers narrowed
// to the column's type, texts as given.
#include "library/database/NSObject.h"

#include <QString>
#include <QStringEncoder>
#include <memory>
#include <vector>

namespace platform::objrt {
class Object;
}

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
    void WriteText(size_t column);

    LibraryTable& table_;
    std::vector<int64_t> numbers_;
    std::vector<QString> texts_;
    std::vector<bool> given_;
    bool everyColumnGiven_ = false;
    // Per text column, made at its first use: the string the engine copies the value from.
    std::vector<std::unique_ptr<NSObject>> strings_;
    std::vector<std::shared_ptr<platform::objrt::Object>> stringObjects_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
    QByteArray utf8_;
};
