/*
 * Turns the text of one property-list leaf into a string, a 32-bit integer or a float, or into
 * nothing when the element or its text does not fit. The numeric conversions share Parsed, which
 * trims the text and then demands that all of it be a number, while Text hands the characters on
 * untrimmed.
 */
#include "library/itunes/PlistScalar.h"

#include <charconv>
#include <limits>

namespace {

// Property-list numbers may carry surrounding white space and a leading plus sign.
std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // from_chars refuses a leading plus, so "+5" becomes "5" here. "+-5" keeps its plus and is
    // therefore still refused, instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text.at(1) != '-')
        text.remove_prefix(1);
    return text;
}

template <typename Number>
std::optional<Number> Parsed(std::string_view text) {
    text = Trimmed(text);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" would give 12 without the
    // check that the end was reached.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> PlistScalar::Text() const {
    switch (kind) {
    case Kind::String:
    case Kind::Integer:
    case Kind::Real:
    case Kind::Date:
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> PlistScalar::Integer32() const {
    if (kind != Kind::Integer)
        return std::nullopt;
    const std::optional<int64_t> value = Parsed<int64_t>(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(*value);
}

std::optional<float> PlistScalar::Number() const {
    if (kind == Kind::Integer) {
        if (const std::optional<int64_t> value = Parsed<int64_t>(text))
            return float(*value);
        return std::nullopt;
    }
    if (kind != Kind::Real)
        return std::nullopt;
    // from_chars is independent of the C locale, which Qt sets from the user's.
    if (const std::optional<double> value = Parsed<double>(text))
        return float(*value);
    return std::nullopt;
}
