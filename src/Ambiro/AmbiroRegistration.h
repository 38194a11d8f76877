#pragma once
// What the entry of libAmbiro.so does: fetch the host's functions, then register Ambiro's
// classes and global functions in the order the program expects them.
#include "plugin/PluginABI.h"

#include <cstdint>

namespace Ambiro {

// 0 when everything was registered; otherwise the first failing status (-1 when the host
// lacks a function Ambiro needs).
int32_t RegisterAmbiro(QuendalResolver resolver);

} // namespace Ambiro
