#pragma once
// One leaf value of a property list as the iTunes library reader meets it: its element and
// its text with the entities decoded (UTF-8, line ends as the parser normalised them).
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

struct PlistScalar {
    enum class Kind { String, Integer, Real, Date, True, False, Data };

    Kind kind = Kind::String;
    std::string_view text;

    // The text of a <string>, <date>, <integer> or <real>; none for the others.
    std::optional<QString> Text() const;
    // An <integer> that fits 32 bits; none for any other value, one that does not parse or one
    // out of range (a 64-bit number in a 32-bit field is no value, not a wrapped one).
    std::optional<int32_t> Integer32() const;
    // An <integer> or a <real> as a float.
    std::optional<float> Number() const;
    bool IsTrue() const { return kind == Kind::True; }
};
