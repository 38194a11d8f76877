#pragma once
// The SongLoader class as the plug-in host sees it: 28 properties and 2 methods over a
// SongLoaderData record, registered by the entry under the names the program binds.
#include "plugin/PluginClient.h"

#include <cstdint>

namespace Ambiro {

// Registers the class with the host (during the plug-in entry, first of the classes). The
// host's status, 0 when registered.
int32_t RegisterSongLoaderClass(const platform::plugin::HostFunctions& host);

} // namespace Ambiro
