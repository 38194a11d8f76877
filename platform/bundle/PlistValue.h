#pragma once
// One value of a property list, as a bundle's Info.plist holds it. Every value says what it
// is; a key that is absent from a dictionary is no value at all (a null pointer), never a
// value of some default kind. Keys compare byte for byte.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::bundle {

enum class PlistKind { String, Boolean, Integer, Real, Array, Dictionary, Other };

struct PlistEntry;

class PlistValue {
public:
    PlistKind kind = PlistKind::Other;
    std::string text;                 // String: its UTF-8 bytes
    bool boolean = false;             // Boolean
    int64_t integer = 0;              // Integer, two's complement (a stored -3 stays -3)
    double real = 0.0;                // Real
    std::vector<PlistValue> elements; // Array, in order
    std::vector<PlistEntry> entries;  // Dictionary, in stored order

    bool IsNumber() const { return kind == PlistKind::Integer || kind == PlistKind::Real; }
    // The value of `key` in a dictionary; null when absent or when this is no dictionary.
    const PlistValue* Find(std::string_view key) const;
    // The number as a 32-bit Integer: a fraction cut toward zero, a number outside the range
    // held at its nearer end, NaN 0. Anything that is no number gives 0.
    int32_t IntegerValue() const;
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// Parses an XML or binary property list. Null for bytes that are no property list, for more
// than kMaxPlistBytes, and for values nested deeper than kMaxPlistDepth.
inline constexpr size_t kMaxPlistBytes = size_t(1) << 20;
inline constexpr int kMaxPlistDepth = 64;
std::unique_ptr<PlistValue> ParsePlist(std::string_view bytes);

} // namespace platform::bundle
