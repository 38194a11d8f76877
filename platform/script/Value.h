#pragma once
// A value while a script runs. Every value says what it holds: a typed slot holds its own
// type, a Variant whatever was put in it (Nil: nothing). Integers are kept in 64 bits,
// sign-extended for signed types and zero-extended for unsigned ones (UInt64 as its bits).
#include "script/ScriptTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::script {

struct Value;
using ArrayData = std::vector<Value>;

struct Value {
    TypeKind kind = TypeKind::Nil;
    int64_t integer = 0; // Boolean (0 or 1) and the integer types
    double real = 0;     // Single (rounded to float) and Double
    std::string text;
    // An array's elements, shared: assigning an array slot is refused by the compiler, and
    // Redim and element stores change the one array every holder sees.
    std::shared_ptr<ArrayData> array;
};

// The limits on what one run may build.
inline constexpr size_t kMaxStringBytes = size_t(16) << 20;
inline constexpr int64_t kMaxArrayElements = 1'000'000;

Value IntegerValue(TypeKind kind, int64_t bits);
Value RealValue(TypeKind kind, double real);
Value BooleanValue(bool value);
Value StringValue(std::string text);
// The zero value of a scalar type: 0, 0.0, False, "" or Nil.
Value DefaultValue(TypeKind kind);

// The integer `bits` wrapped into the range of the integer type `kind`.
int64_t WrapInteger(TypeKind kind, uint64_t bits);
// A real cut toward zero into an integer type: saturated at its limits, NaN gives 0.
int64_t RealToInteger(TypeKind kind, double real);
// The number a text starts with ("12ab" 12, "ab" 0).
double LeadingNumber(const std::string& text);

bool ToBoolean(const Value& value);
double ToReal(const Value& value);
std::string ToText(const Value& value);

// The value converted to the scalar type `to` (a Variant keeps what it holds); no value when
// it cannot be converted (an array into a scalar).
std::optional<Value> Convert(const Value& value, TypeKind to);

} // namespace platform::script
