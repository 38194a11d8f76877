#pragma once
// The plug-in class "iPhoneConnector": one object per phone fetches that phone's music
// database on a task of its own (iPhoneConnectorBackgroundThread.h).
//
// Properties, in order: myParametersRef (Int64, the record's address, read-only),
// iPhoneDevicePtr (Integer, the phone's device id in the phone file service), TaskWeight
// (Integer), WhereFrom (Integer), iPhoneAFCConnectionPtr (Integer, a connection id).
// Method: "RunThread() as Integer". Destroying an object cancels its task and waits for it.
#include "plugin/PluginClient.h"

#include <cstdint>

namespace Ambiro {

// Registers the class with the host (during the plug-in entry, after the song loader's
// class and before the EQ insert's). The host's status, 0 when registered.
int32_t RegisteriPhoneConnectorClass(const platform::plugin::HostFunctions& host);

} // namespace Ambiro
