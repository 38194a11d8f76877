#pragma once
// A whole record as the table's "addRecordValues:count:" takes it: one value per column, in
// column order, so that an import adds a record with one message rather than one for each
// column. The values are read during the message only.
#include <cstdint>

namespace platform::sqlengine {

struct SentValue {
    enum class Kind : int32_t {
        Blank,  // the column's blank value
        Number, // `number`, narrowed to the column's width
        Text,   // `length` UTF-8 bytes at `utf8` (no NUL needed)
    };
    Kind kind = Kind::Blank;
    int64_t number = 0;
    const char* utf8 = nullptr;
    int64_t length = 0;
};

} // namespace platform::sqlengine
