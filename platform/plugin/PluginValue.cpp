/*
 * Translates between the host's Value and the tagged QuendalValue a plug-in sees, and answers type
 * names and sizes from one table. A type number is at once the variant's index, the tag and the
 * table's row, so all three must keep the same order. Only strings carry ownership: ToPlugin
 * creates a reference, ReleaseForPlugin drops it, and FromPlugin copies the bytes.
 */
#include "plugin/PluginValue.h"

#include "plugin/PluginString.h"

#include <array>
#include <strings.h>

namespace platform::plugin {
namespace {

struct TypeInfo {
    int32_t type;
    std::string_view name;
    // 0 marks a type that cannot be a field, as for String.
    size_t fieldSize;
};

// Indexed by QuendalType.
constexpr std::array<TypeInfo, 7> kTypes{{
    {0, "nothing", 0},
    {kQuendalTypeInteger, "Integer", sizeof(int32_t)},
    {kQuendalTypeInt64, "Int64", sizeof(int64_t)},
    {kQuendalTypeSingle, "Single", sizeof(float)},
    {kQuendalTypeDouble, "Double", sizeof(double)},
    {kQuendalTypeBoolean, "Boolean", sizeof(uint8_t)},
    {kQuendalTypeString, "String", 0},
}};

} // namespace

// Row 0 stands for no value, so with 7 rows the types 1 to 6 pass.
bool IsValueType(int32_t type) {
    return type > 0 && size_t(type) < kTypes.size();
}

std::string_view TypeName(int32_t type) {
    return IsValueType(type) ? kTypes[size_t(type)].name : "nothing";
}

int32_t TypeFromName(std::string_view name) {
    for (const auto& info : kTypes) {
        // Without the size test a prefix would match: "Int" agrees with the first 3 letters of
        // "Integer".
        if (info.type != 0 && name.size() == info.name.size() &&
            strncasecmp(name.data(), info.name.data(), name.size()) == 0)
            return info.type;
    }
    return 0;
}

size_t FieldSize(int32_t type) {
    return IsValueType(type) ? kTypes[size_t(type)].fieldSize : 0;
}

QuendalValue ToPlugin(const Value& value) {
    QuendalValue out = ZeroOf(TypeOf(value));
    std::visit(
        [&out](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int32_t>)
                out.as.integer = held;
            else if constexpr (std::is_same_v<T, int64_t>)
                out.as.int64 = held;
            else if constexpr (std::is_same_v<T, float>)
                out.as.single = held;
            else if constexpr (std::is_same_v<T, double>)
                out.as.real = held;
            else if constexpr (std::is_same_v<T, bool>)
                out.as.boolean = held ? 1 : 0;
            else if constexpr (std::is_same_v<T, std::string>)
                out.as.string = StringCreate(held.data(), held.size());
        },
        value);
    return out;
}

// Nulling the pointer makes a second call harmless, as StringUnlock ignores null; other types are
// left alone.
void ReleaseForPlugin(QuendalValue& value) {
    if (value.type == kQuendalTypeString) {
        StringUnlock(value.as.string);
        value.as.string = nullptr;
    }
}

// The tag alone decides which member is read, so it must be right; an unknown tag gives
// std::monostate, and a null string an empty one.
Value FromPlugin(const QuendalValue& value) {
    switch (value.type) {
    case kQuendalTypeInteger:
        return value.as.integer;
    case kQuendalTypeInt64:
        return value.as.int64;
    case kQuendalTypeSingle:
        return value.as.single;
    case kQuendalTypeDouble:
        return value.as.real;
    case kQuendalTypeBoolean:
        return value.as.boolean != 0;
    case kQuendalTypeString:
        return std::string(StringView(value.as.string));
    default:
        return std::monostate{};
    }
}

QuendalValue ZeroOf(int32_t type) {
    QuendalValue value{};
    value.type = type;
    return value;
}

} // namespace platform::plugin
