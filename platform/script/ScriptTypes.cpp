/*
 * Classifies script types and decides how they convert and combine. One table serves both
 * directions between kinds and names, with Void and Nil named apart from it. The conversion and
 * common-type rules build on the predicates and widths defined before them.
 */
#include "script/ScriptTypes.h"

#include "script/AsciiNames.h"

#include <algorithm>
#include <array>

namespace platform::script {

namespace {

struct TypeRow {
    TypeKind kind;
    std::string_view name;
};

// Integer comes before Int32 so that the name shown for Int32 is the language's own.
constexpr std::array<TypeRow, 14> kTypeNames{{
    {TypeKind::Boolean, "Boolean"},
    {TypeKind::Int32, "Integer"},
    {TypeKind::Int8, "Int8"},
    {TypeKind::Int16, "Int16"},
    {TypeKind::Int32, "Int32"},
    {TypeKind::Int64, "Int64"},
    {TypeKind::UInt8, "UInt8"},
    {TypeKind::UInt16, "UInt16"},
    {TypeKind::UInt32, "UInt32"},
    {TypeKind::UInt64, "UInt64"},
    {TypeKind::Single, "Single"},
    {TypeKind::Double, "Double"},
    {TypeKind::String, "String"},
    {TypeKind::Variant, "Variant"},
}};

} // namespace

// Relies on TypeKind listing the integer kinds in one unbroken run from Int8 to UInt64; IsUnsigned
// likewise needs the unsigned ones together at its end.
bool IsInteger(TypeKind kind) {
    return kind >= TypeKind::Int8 && kind <= TypeKind::UInt64;
}

bool IsUnsigned(TypeKind kind) {
    return kind >= TypeKind::UInt8 && kind <= TypeKind::UInt64;
}

bool IsReal(TypeKind kind) {
    return kind == TypeKind::Single || kind == TypeKind::Double;
}

bool IsNumeric(TypeKind kind) {
    return IsInteger(kind) || IsReal(kind);
}

int IntegerWidth(TypeKind kind) {
    switch (kind) {
    case TypeKind::Int8:
    case TypeKind::UInt8:
        return 8;
    case TypeKind::Int16:
    case TypeKind::UInt16:
        return 16;
    case TypeKind::Int32:
    case TypeKind::UInt32:
        return 32;
    case TypeKind::Int64:
    case TypeKind::UInt64:
        return 64;
    default:
        return 0;
    }
}

std::string_view TypeName(TypeKind kind) {
    if (kind == TypeKind::Void)
        return "nothing";
    if (kind == TypeKind::Nil)
        return "Nil";
    // The result is dereferenced directly, so a kind added to TypeKind needs a table row or its
    // own case above.
    auto row = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                            [kind](const TypeRow& candidate) { return candidate.kind == kind; });
    return row->name;
}

std::optional<TypeKind> TypeFromName(std::string_view name) {
    for (const TypeRow& row : kTypeNames)
        if (EqualsIgnoringCase(row.name, name))
            return row.kind;
    return std::nullopt;
}

// A lower cost is a closer match: 0 for the same type, 1 between numbers, 2 into a Variant, 3 out
// of one. Int32 to Double costs 1, while String to Double has no implicit conversion.
std::optional<int> ImplicitConversionCost(Type from, Type to) {
    // Arrays convert only to an identical type, so even an array to a plain Variant is refused.
    if (from.isArray || to.isArray) {
        if (from == to)
            return 0;
        return std::nullopt;
    }
    if (from.kind == to.kind)
        return 0;
    if (to.kind == TypeKind::Variant)
        return from.kind == TypeKind::Void ? std::nullopt : std::optional<int>(2);
    if (from.kind == TypeKind::Variant)
        return to.kind == TypeKind::Void || to.kind == TypeKind::Nil ? std::nullopt : std::optional<int>(3);
    if (IsNumeric(from.kind) && IsNumeric(to.kind))
        return 1;
    return std::nullopt;
}

// Expects two numeric kinds. Reals win over integers of any width, so Int64 with Single gives
// Single.
TypeKind CommonNumericType(TypeKind a, TypeKind b) {
    if (a == TypeKind::Double || b == TypeKind::Double)
        return TypeKind::Double;
    if (a == TypeKind::Single || b == TypeKind::Single)
        return TypeKind::Single;
    // Narrow integers work as Integer, as C promotes them to int.
    auto promoted = [](TypeKind kind) { return IntegerWidth(kind) < 32 ? TypeKind::Int32 : kind; };
    a = promoted(a);
    b = promoted(b);
    // The wider type wins, and at equal width the unsigned one does: UInt32 with Int64 gives
    // Int64, Int32 with UInt32 gives UInt32, and Int8 with UInt16 gives Int32 because both were
    // promoted first.
    if (IntegerWidth(a) != IntegerWidth(b))
        return IntegerWidth(a) > IntegerWidth(b) ? a : b;
    return IsUnsigned(a) ? a : b;
}

} // namespace platform::script
