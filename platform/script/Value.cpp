/*
 * Builds, grows and frees the counted blocks behind script texts and arrays, and converts values
 * between the language's types. Convert chooses the rule by target type and hands the work to
 * ToBoolean, ToInteger, ToReal or ToText, which switch on the kind the value holds. Integers
 * narrow through WrapInteger, while reals and texts go through RealToInteger. Code that changes
 * the size of a block's text or elements must call Recount afterwards, because the run's budget
 * sees just what was last counted.
 */
#include "script/Value.h"

#include "script/AsciiNames.h"
#include "script/RunBudget.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace platform::script {

namespace detail {

// Takes back exactly what was last counted, so the total balances even if the contents changed
// since.
SharedBlock::~SharedBlock() {
    CountHeldBytes(-counted);
}

void SharedBlock::Recount() {
    // Capacity rather than size, since that is what is allocated. The texts of an array's String
    // elements sit in blocks of their own and are counted there.
    const auto bytes = int64_t(sizeof(SharedBlock) + text.capacity() + elements.capacity() * sizeof(Value));
    // Reports the difference alone: a block counted at 100 bytes that now holds 160 adds 60.
    CountHeldBytes(bytes - counted);
    counted = bytes;
}

} // namespace detail

void Value::ReleaseBlock() noexcept {
    // block_ must not be null; Release checks that. Deleting an array's block destroys its
    // elements, which release their own blocks in turn.
    if (--block_->references == 0)
        delete block_;
    block_ = nullptr;
}

void Value::AppendText(const std::string& more) {
    // Appending in place is right for a sole holder only: copies that share the block would see
    // their text change. An empty String has no block and takes the other branch.
    if (block_ && !block_->isArray && block_->references == 1) {
        block_->text += more;
    } else {
        // A copy of exactly the joined size: a copy that then grew would hold up to twice it.
        auto own = std::make_unique<detail::SharedBlock>();
        own->text.reserve(Text().size() + more.size());
        own->text = Text();
        own->text += more;
        // The old block is let go after the copying, because Text(), and `more` if it refers to
        // the same text, are read from it.
        Release();
        block_ = own.release();
    }
    block_->Recount();
}

void Value::ResizeArray(size_t count, const Value& fill) {
    // block_ is used unchecked, so the value must be an array. New elements are copies of `fill`:
    // if that is a text, they share its block.
    block_->elements.resize(count, fill);
    block_->Recount();
}

Value Value::NewArray(TypeKind kind, size_t count) {
    Value value;
    value.kind = kind;
    // The block starts with one reference, which `value` now owns: should the resize below throw,
    // its destructor frees the block.
    value.block_ = new detail::SharedBlock;
    value.block_->isArray = true;
    value.block_->elements.resize(count, DefaultValue(kind));
    value.block_->Recount();
    return value;
}

Value StringValue(std::string text) {
    Value value;
    value.kind = TypeKind::String;
    // An empty text gets no block: Text() answers with the shared empty string, and nothing is
    // counted.
    if (!text.empty()) {
        value.block_ = new detail::SharedBlock;
        value.block_->text = std::move(text);
        value.block_->Recount();
    }
    return value;
}

Value IntegerValue(TypeKind kind, int64_t bits) {
    Value value;
    value.kind = kind;
    value.integer = bits;
    return value;
}

Value RealValue(TypeKind kind, double real) {
    Value value;
    value.kind = kind;
    // Rounded at once so that a Single never carries more precision than a float: 0.1 is held as
    // 0.10000000149...
    value.real = kind == TypeKind::Single ? double(float(real)) : real;
    return value;
}

Value BooleanValue(bool state) {
    return IntegerValue(TypeKind::Boolean, state ? 1 : 0);
}

Value DefaultValue(TypeKind kind) {
    Value value;
    // Variant and Void describe slots, not contents, so their zero value is Nil. For the rest the
    // zero bits of the union read as 0, False or 0.0, and a String without a block is "".
    value.kind = kind == TypeKind::Variant || kind == TypeKind::Void ? TypeKind::Nil : kind;
    return value;
}

int64_t WrapInteger(TypeKind kind, uint64_t bits) {
    const int width = IntegerWidth(kind);
    // Shifting by 64 would be undefined, so full-width integers leave here; a kind that is not an
    // integer passes unchanged.
    if (width == 64 || width == 0)
        return int64_t(bits);
    const uint64_t mask = (uint64_t(1) << width) - 1;
    bits &= mask;
    // For Int8, 200 has bit 7 set and becomes -56; for UInt8, 300 is masked to 44 and stays
    // positive.
    if (!IsUnsigned(kind) && (bits >> (width - 1)) != 0)
        bits |= ~mask; // sign-extend
    return int64_t(bits);
}

// `kind` must be an integer type, as the shifts need a width above 0. NaN is taken out first
// because it would fail the range comparisons and reach the cast.
int64_t RealToInteger(TypeKind kind, double real) {
    if (std::isnan(real))
        return 0;
    const int width = IntegerWidth(kind);
    if (IsUnsigned(kind)) {
        if (real <= 0)
            return 0;
        // 2^width is exact as a double, where the largest UInt64 is not. 300.0 into UInt8 gives
        // 255; for UInt64 the result is all bits set, which reads as -1 in int64_t.
        if (real >= std::ldexp(1.0, width))
            return WrapInteger(kind, ~uint64_t(0));
        return int64_t(uint64_t(std::trunc(real)));
    }
    const double limit = std::ldexp(1.0, width - 1);
    if (real >= limit)
        return int64_t((uint64_t(1) << (width - 1)) - 1);
    if (real < -limit)
        return WrapInteger(kind, uint64_t(1) << (width - 1));
    return int64_t(std::trunc(real));
}

double LeadingNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    bool negative = false;
    // The sign is read here because from_chars does not accept a leading '+'.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return 0; // no digits: also keeps "inf" and "nan" from reading as numbers
    double number = 0;
    const auto result = std::from_chars(begin, end, number, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        number = std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc())
        number = 0;
    return negative ? -number : number;
}

bool ToBoolean(const Value& value) {
    switch (value.kind) {
    case TypeKind::Single:
    case TypeKind::Double:
        return value.real != 0;
    case TypeKind::String:
        // A text is true only when it spells True in some mix of cases: "1" gives False.
        return EqualsIgnoringCase(value.Text(), "True");
    case TypeKind::Nil:
    case TypeKind::Void:
    case TypeKind::Variant:
        return false;
    default:
        return value.integer != 0;
    }
}

double ToReal(const Value& value) {
    switch (value.kind) {
    case TypeKind::Single:
    case TypeKind::Double:
        return value.real;
    case TypeKind::String:
        return LeadingNumber(value.Text());
    // The one unsigned type whose bits can look negative in int64_t; narrower ones are
    // zero-extended and take the default branch.
    case TypeKind::UInt64:
        return double(uint64_t(value.integer));
    case TypeKind::Nil:
    case TypeKind::Void:
    case TypeKind::Variant:
        return 0;
    default:
        return double(value.integer);
    }
}

namespace {

template <typename Number>
std::string NumberText(Number number) {
    char buffer[64];
    // Without a format, to_chars writes the shortest digits that read back as the same number.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

int64_t ToInteger(const Value& value, TypeKind to) {
    switch (value.kind) {
    case TypeKind::Single:
    case TypeKind::Double:
        return RealToInteger(to, value.real);
    case TypeKind::String:
        return RealToInteger(to, LeadingNumber(value.Text()));
    case TypeKind::Nil:
    case TypeKind::Void:
    case TypeKind::Variant:
        return 0;
    default:
        return WrapInteger(to, uint64_t(value.integer));
    }
}

} // namespace

std::string ToText(const Value& value) {
    switch (value.kind) {
    case TypeKind::Boolean:
        return value.integer != 0 ? "True" : "False";
    case TypeKind::Single:
        // Narrowed to float first, so that 0.1 prints as "0.1" and not with the digits of its
        // double form.
        return NumberText(float(value.real));
    case TypeKind::Double:
        return NumberText(value.real);
    case TypeKind::String:
        return value.Text();
    case TypeKind::UInt64:
        return NumberText(uint64_t(value.integer));
    case TypeKind::Nil:
    case TypeKind::Void:
    case TypeKind::Variant:
        return {};
    default:
        return NumberText(value.integer);
    }
}

std::optional<Value> Convert(const Value& value, TypeKind to) {
    if (to == TypeKind::Variant)
        return value;
    // Stands after the Variant case, since a Variant may hold an array, and before the comparison
    // of kinds, since an array carries its elements' kind: an Int32 array would otherwise pass as
    // an Int32.
    if (value.IsArray())
        return std::nullopt;
    if (to == value.kind)
        return value;
    if (to == TypeKind::Boolean)
        return BooleanValue(ToBoolean(value));
    if (IsInteger(to))
        return IntegerValue(to, ToInteger(value, to));
    if (IsReal(to))
        return RealValue(to, ToReal(value));
    if (to == TypeKind::String)
        return StringValue(ToText(value));
    if (to == TypeKind::Nil)
        return DefaultValue(TypeKind::Nil);
    return std::nullopt;
}

} // namespace platform::script
