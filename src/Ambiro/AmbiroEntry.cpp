// The exported entry of libAmbiro.so: the host calls it once after loading the library, with
// the resolver of its functions. Ambiro's classes and global functions are registered here
// once they exist.
#include "Ambiro/iPhoneConnector/iPhoneConnectorClass.h"
#include "plugin/PluginABI.h"

QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(QuendalResolver resolver) {
    platform::plugin::HostFunctions host;
    return host.resolve(resolver) ? Ambiro::RegisteriPhoneConnectorClass(host) : -1;
}
