#pragma once
// Values as the host's callers give and receive them. The alternative's index is the
// value's QuendalType (PluginABI.h); std::monostate is "no value" (a method without result).
#include "plugin/PluginABI.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::plugin {

using Value = std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string>;

inline int32_t TypeOf(const Value& value) {
    return int32_t(value.index());
}

// True for the six value types of PluginABI.h.
bool IsValueType(int32_t type);
// "Integer", "Int64", "Single", "Double", "Boolean", "String"; "nothing" for 0.
std::string_view TypeName(int32_t type);
// The type a declaration names, compared without regard to case; 0 when unknown.
int32_t TypeFromName(std::string_view name);
// Bytes a value of a data-area field takes; 0 for types that cannot be fields.
size_t FieldSize(int32_t type);

// A value for the plug-in; a string becomes a new host string that the caller must release
// with ReleaseForPlugin. Precondition: `value` is not std::monostate.
QuendalValue ToPlugin(const Value& value);
void ReleaseForPlugin(QuendalValue& value);
// A value from the plug-in; its string reference, if any, is left to the caller.
Value FromPlugin(const QuendalValue& value);

// A zero of the type, as the host fills a result slot before a call.
QuendalValue ZeroOf(int32_t type);

} // namespace platform::plugin
