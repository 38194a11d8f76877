#pragma once
// A value while a script runs. Every value says what it holds: a typed slot holds its own
// type, a Variant whatever was put in it (Nil: nothing). Integers are kept in 64 bits,
// sign-extended for signed types and zero-extended for unsigned ones (UInt64 as its bits).
//
// A value is small (24 bytes) and a number copies as plain bits: the machine copies values
// on every push and pop. Texts and arrays live in one counted block that copies share. The
// count is not atomic: a run and every value it makes stay on the thread that runs it.
#include "script/ScriptTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::script {

class Value;
using ArrayData = std::vector<Value>;

namespace detail {
struct SharedBlock;
}

class Value {
public:
    TypeKind kind = TypeKind::Nil; // for an array, the kind of its elements (Nil: Variants)
    union {
        int64_t integer = 0; // Boolean (0 or 1) and the integer types
        double real;         // Single (rounded to float) and Double
    };

    Value() = default;
    Value(const Value& other) noexcept : kind(other.kind), integer(other.integer), block_(other.block_) {
        Retain();
    }
    Value(Value&& other) noexcept : kind(other.kind), integer(other.integer), block_(other.block_) {
        other.block_ = nullptr;
    }
    Value& operator=(const Value& other) noexcept {
        if (other.block_ != block_) {
            Value copy(other);
            Swap(copy);
        } else {
            kind = other.kind;
            integer = other.integer;
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            Release();
            kind = other.kind;
            integer = other.integer;
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~Value() { Release(); }

    // The bytes of a String ("" for any other value).
    const std::string& Text() const;
    // Appends to a String's bytes, which this value then holds alone.
    void AppendText(const std::string& more);
    // The elements of an array; null for every other value. Every holder of the array sees the
    // same elements: Redim and element stores change them all.
    ArrayData* Array() const;
    bool IsArray() const { return Array() != nullptr; }
    // Gives an array `count` elements: the first ones kept, new ones `fill`.
    void ResizeArray(size_t count, const Value& fill);

    // A new array of `count` elements of `kind` (Nil for Variants), each its zero value.
    static Value NewArray(TypeKind kind, size_t count);
    friend Value StringValue(std::string text);

    // Drops any text or array this value holds (a number is left as it is).
    void Release() noexcept {
        if (block_)
            ReleaseBlock();
    }

private:
    void Retain() noexcept;
    void ReleaseBlock() noexcept;
    void Swap(Value& other) noexcept {
        std::swap(kind, other.kind);
        std::swap(integer, other.integer);
        std::swap(block_, other.block_);
    }

    detail::SharedBlock* block_ = nullptr; // a String's text or an array's elements
};

namespace detail {
// Every block counts the bytes it holds in HeldBytes (RunBudget.h), for the budget of the
// run that makes it.
struct SharedBlock {
    SharedBlock() = default;
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock();
    // Counts the bytes held again after the text or the elements changed size.
    void Recount();

    int64_t counted = 0; // bytes counted in HeldBytes
    int64_t references = 1;
    bool isArray = false;
    std::string text;
    ArrayData elements;
};
} // namespace detail

inline void Value::Retain() noexcept {
    if (block_)
        ++block_->references;
}

inline const std::string& Value::Text() const {
    static const std::string kEmpty;
    return block_ && !block_->isArray ? block_->text : kEmpty;
}

inline ArrayData* Value::Array() const {
    return block_ && block_->isArray ? &block_->elements : nullptr;
}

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
