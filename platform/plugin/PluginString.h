/*
 * Declares how host strings are made, shared, released and read.
 */
#pragma once
// The host's reference-counted strings (QuendalString of PluginABI.h).
#include "plugin/PluginABI.h"

#include <string_view>

namespace platform::plugin {

// The caller owns the new string's single reference; null if memory runs out.
QuendalString* StringCreate(const char* bytes, size_t length);
void StringLock(QuendalString* string);
void StringUnlock(QuendalString* string);
const char* StringBytes(const QuendalString* string, size_t* length);

// Borrows the bytes, so the view is good only while a reference is held; a null string gives an
// empty view.
inline std::string_view StringView(const QuendalString* string) {
    size_t length = 0;
    const char* bytes = StringBytes(string, &length);
    return {bytes, length};
}

} // namespace platform::plugin
