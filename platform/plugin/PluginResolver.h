#pragma once
// The resolver the host hands to a plug-in's entry: host function names to functions.
#include "plugin/PluginABI.h"

namespace platform::plugin {

// Null for a name the host does not know.
QuendalHostFunction ResolveHostFunction(const char* name);

} // namespace platform::plugin
