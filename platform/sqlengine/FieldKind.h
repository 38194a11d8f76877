#pragma once
// The engine's column types: how each is declared in SQLite, its blank value, and how a
// number set into it is narrowed to its width. The declared type names the kind, so that a
// reopened file gives every column back its kind.
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sqlengine {

enum class FieldKind {
    VarChar, // text with a maximum length (stored whole beyond it)
    Text,    // text of any length
    Boolean, // 0 or 1
    Byte,    // unsigned 8 bits
    UShort,  // unsigned 16 bits
    Long,    // signed 32 bits
    ULong,   // unsigned 32 bits
    Integer, // a result column of no declared kind holding numbers: 64 bits as stored
};

bool IsText(FieldKind kind);
// The column definition after its name: type, NOT NULL, the blank default, the text collation.
std::string ColumnDefinition(FieldKind kind, int64_t maxLength);
// The kind a declared type names; none for a type the engine did not write.
std::optional<FieldKind> KindOfDeclaredType(const char* declaredType);
// The kind of a column the engine did not make: text or numbers as SQLite's type affinity
// reads its declared type.
FieldKind KindByAffinity(const char* declaredType);
// A number as the column keeps it: ULong keeps its unsigned 32 bits, Boolean 0 or 1.
int64_t Narrowed(FieldKind kind, int64_t value);

} // namespace platform::sqlengine
