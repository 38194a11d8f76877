#pragma once
// The value types of the controller script language and the rules that relate them:
// which conversions happen by themselves, and which type an operator on two numbers gives.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::script {

// The order is part of the bytecode: instructions carry a TypeKind in their `type` field.
enum class TypeKind : uint8_t {
    Void, // no value: the result of a Sub or a host operation without result
    Boolean,
    Int8,
    Int16,
    Int32, // the language's Integer
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Single,
    Double,
    String, // a byte string
    Variant,
    Nil, // the type of the literal Nil only; it converts to Variant
};

// A scalar type, or a one-dimensional array of one.
struct Type {
    TypeKind kind = TypeKind::Void;
    bool isArray = false;

    friend bool operator==(const Type&, const Type&) = default;
};

inline constexpr Type Scalar(TypeKind kind) {
    return Type{kind, false};
}
inline constexpr Type ArrayOf(TypeKind kind) {
    return Type{kind, true};
}

bool IsInteger(TypeKind kind);
bool IsUnsigned(TypeKind kind);
bool IsReal(TypeKind kind);
bool IsNumeric(TypeKind kind);
// Bits of an integer type; 0 for every other type.
int IntegerWidth(TypeKind kind);

// "Integer" for Int32, otherwise the type's own name; arrays end in "()".
std::string_view TypeName(TypeKind kind);
// The type a declaration's `As` names, compared without regard to case (Integer is Int32).
std::optional<TypeKind> TypeFromName(std::string_view name);

// What an implicit conversion of a value from `from` to `to` costs when overloads are
// compared: 0 the same type, 1 between numbers, 2 into a Variant, 3 out of a Variant; no
// value when the language does not convert by itself (String and numbers, arrays).
std::optional<int> ImplicitConversionCost(Type from, Type to);

// The type in which a binary arithmetic operator works on two numbers: Double when either is
// Double, else Single when either is Single; for two integers the wider (at least 32 bits),
// unsigned when the wider is unsigned or both are (the usual rules of C).
TypeKind CommonNumericType(TypeKind a, TypeKind b);

} // namespace platform::script
