#pragma once
// Where the phones' connectors come from: Ambiro's iPhoneConnector class, reached through the
// plug-in host that loaded libAmbiro.so. Tests put a factory of their own in its place to see
// a connector that cannot start. Main thread only.
#include "plugin/PluginObject.h"
#include "plugin/PluginStatus.h"

#include <cstdint>

class iPhoneConnectorFactory {
public:
    virtual ~iPhoneConnectorFactory() = default;
    // A new iPhoneConnector object; a failure when Ambiro is not loaded or has no such class.
    virtual platform::plugin::Result<platform::plugin::PluginObject> NewConnector() const;
    // Starts the connector's task: the task service's status, 0 when it started.
    virtual int32_t RunThread(platform::plugin::PluginObject& connector) const;
};
