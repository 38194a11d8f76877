/*
 * Makes connectors from the loaded plug-in and starts their tasks, turning plug-in failures into
 * results the caller can test.
 */
#include "library/iphone/iPhoneConnectorFactory.h"

#include "audio/AmbiroPlugin.h"

#include <variant>

platform::plugin::Result<platform::plugin::PluginObject> iPhoneConnectorFactory::NewConnector() const {
    if (!AmbiroPlugin::LoadStatus().ok())
        return AmbiroPlugin::LoadStatus();
    return AmbiroPlugin::Host().create("iPhoneConnector");
}

int32_t iPhoneConnectorFactory::RunThread(platform::plugin::PluginObject& connector) const {
    auto started = connector.call("RunThread() as Integer");
    if (!started.ok())
        return started.status().code;
    // A call that returned something other than an Int32 is reported as a bad result, not taken
    // for a start.
    const int32_t* status = std::get_if<int32_t>(&started.value());
    return status ? *status : platform::plugin::kStatusBadResult;
}
