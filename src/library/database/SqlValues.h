#pragma once
// Values for the `?` parameters of a SQL text, in order: the SQL text never holds a value
// that came from outside, so no name, key or search word can change what it does.
#include "library/database/NSID.h"

#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

using SqlValue = std::variant<int64_t, QString>;
using SqlValues = std::vector<SqlValue>;

// The values as an autoreleased array of strings and numbers for the engine (valid until the
// shared pool is next replaced, like ModV4CC::NSStr).
NSID BoundValues(const SqlValues& values);
