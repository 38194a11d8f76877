#pragma once
// The SongLoader class as the plug-in host sees it: 28 properties and 2 methods over a
// SongLoaderData record, registered by the entry under the names the program binds.
#include "plugin/PluginABI.h"

namespace Ambiro {

const QuendalClassDefinition& SongLoaderClass();

} // namespace Ambiro
