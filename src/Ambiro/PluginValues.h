#pragma once
// Conversions between record fields and the plug-in interface's values, by the field's
// C++ type: 32-bit integers are Integer, int64_t (addresses, handles) Int64, double
// Double, bool Boolean and std::string String. Strings handed out are new host strings;
// strings received are copied, never kept.
#include "Ambiro/PluginHostFunctions.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Ambiro {

template <typename T>
constexpr int32_t PluginTypeOf() {
    if constexpr (std::is_same_v<T, bool>)
        return kQuendalTypeBoolean;
    else if constexpr (std::is_same_v<T, double>)
        return kQuendalTypeDouble;
    else if constexpr (std::is_same_v<T, int64_t>)
        return kQuendalTypeInt64;
    else if constexpr (std::is_same_v<T, std::string>)
        return kQuendalTypeString;
    else {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>);
        return kQuendalTypeInteger;
    }
}

inline void ToPluginValue(QuendalValue* value, int32_t field) {
    value->as.integer = field;
}
inline void ToPluginValue(QuendalValue* value, uint32_t field) {
    value->as.integer = int32_t(field);
}
inline void ToPluginValue(QuendalValue* value, int64_t field) {
    value->as.int64 = field;
}
inline void ToPluginValue(QuendalValue* value, double field) {
    value->as.real = field;
}
inline void ToPluginValue(QuendalValue* value, bool field) {
    value->as.boolean = field ? 1 : 0;
}
// The empty string goes out as nil, the value of a string never set.
inline void ToPluginValue(QuendalValue* value, const std::string& field) {
    value->as.string = field.empty() ? nullptr : Host().stringCreate(field.data(), field.size());
}

inline void FromPluginValue(const QuendalValue& value, int32_t& field) {
    field = value.as.integer;
}
inline void FromPluginValue(const QuendalValue& value, uint32_t& field) {
    field = uint32_t(value.as.integer);
}
inline void FromPluginValue(const QuendalValue& value, int64_t& field) {
    field = value.as.int64;
}
inline void FromPluginValue(const QuendalValue& value, double& field) {
    field = value.as.real;
}
inline void FromPluginValue(const QuendalValue& value, bool& field) {
    field = value.as.boolean != 0;
}
inline void FromPluginValue(const QuendalValue& value, std::string& field) {
    field = std::string(Host().text(value.as.string));
}

} // namespace Ambiro
