#pragma once
// The plug-in class "DJInsert": one deck EQ on one movie's sound track (DJInsertData.h).
//
// Properties, in order: myParametersRef (Int64, the record's address, read-only) and
// inMovieHandle (Int64, the movie's handle). Methods, in order: the addresses of the process,
// reset and finalize callbacks and of the record (the callbacks' user data), each
// "... as Int64"; "Initialise() as Integer"; "SetBass(inAmount as Single) as Integer",
// "SetMid(...)" and "SetTreble(...)" with gains in dB. Destroying an object takes its insert
// out of the movie first.
#include "plugin/PluginClient.h"

#include <cstdint>

namespace Ambiro {

// Registers the class with the host (during the plug-in entry, after the phone connector's
// class). The host's status, 0 when registered.
int32_t RegisterDJInsertClass(const platform::plugin::HostFunctions& host);

} // namespace Ambiro
