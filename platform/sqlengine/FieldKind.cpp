/*
 * Ties each stored kind to its declared SQL type in one table that is read both ways:
 * ColumnDefinition writes the type into a new column, and KindOfDeclaredType gets the kind back
 * from it. KindByAffinity judges a type by its wording without the table, and Narrowed needs the
 * kind alone.
 */
#include "sqlengine/FieldKind.h"

#include "sqlengine/SongCollation.h"

#include <array>
#include <cctype>
#include <strings.h>

namespace platform::sqlengine {

namespace {

struct KindRow {
    FieldKind kind;
    const char* declaredType; // VarChar adds its maximum length in brackets
};

constexpr std::array<KindRow, 7> kKinds = {{
    {FieldKind::VarChar, "VARCHAR"},
    {FieldKind::Text, "TEXT"},
    {FieldKind::Boolean, "BOOLEAN"},
    {FieldKind::Byte, "UINT8"},
    {FieldKind::UShort, "UINT16"},
    {FieldKind::Long, "INT32"},
    {FieldKind::ULong, "UINT32"},
}};

} // namespace

bool IsText(FieldKind kind) {
    return kind == FieldKind::VarChar || kind == FieldKind::Text;
}

std::string ColumnDefinition(FieldKind kind, int64_t maxLength) {
    for (const KindRow& row : kKinds) {
        if (row.kind != kind)
            continue;
        std::string type = row.declaredType;
        // A length of 80 gives VARCHAR(80); a negative one is written as 0.
        if (kind == FieldKind::VarChar)
            type += "(" + std::to_string(maxLength > 0 ? maxLength : 0) + ")";
        return IsText(kind) ? type + " NOT NULL DEFAULT '' COLLATE " + kSongCollationName
                            : type + " NOT NULL DEFAULT 0";
    }
    // Integer has no row in the table, so it ends here.
    return "INTEGER NOT NULL DEFAULT 0";
}

std::optional<FieldKind> KindOfDeclaredType(const char* declaredType) {
    if (!declaredType)
        return std::nullopt;
    // Only the prefix is compared, since the length in the brackets varies.
    if (strncasecmp(declaredType, "VARCHAR(", 8) == 0)
        return FieldKind::VarChar;
    for (const KindRow& row : kKinds) {
        if (strcasecmp(declaredType, row.declaredType) == 0)
            return row.kind;
    }
    return std::nullopt;
}

FieldKind KindByAffinity(const char* declaredType) {
    std::string type = declaredType ? declaredType : "";
    for (char& c : type)
        c = char(toupper((unsigned char)c));
    // INT is looked for before the text words, as in SQLite's own rules: CHARINT counts as
    // numbers.
    if (type.find("INT") != std::string::npos)
        return FieldKind::Integer;
    for (const char* textual : {"CHAR", "CLOB", "TEXT"}) {
        if (type.find(textual) != std::string::npos)
            return FieldKind::Text;
    }
    return FieldKind::Integer;
}

int64_t Narrowed(FieldKind kind, int64_t value) {
    switch (kind) {
    case FieldKind::Boolean:
        return value != 0 ? 1 : 0;
    case FieldKind::Byte:
        // Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
        return uint8_t(value);
    case FieldKind::UShort:
        return uint16_t(value);
    case FieldKind::Long:
        return int32_t(value);
    case FieldKind::ULong:
        return uint32_t(value);
    default:
        return value;
    }
}

} // namespace platform::sqlengine
