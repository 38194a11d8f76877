// Plug-in libraries that the host must refuse, one per fault, chosen at compile time.
#include "plugin/PluginABI.h"
#include "plugin/PluginClient.h"

namespace {

platform::plugin::HostFunctions host;

void Nothing(QuendalPluginObject*, const QuendalValue*, int32_t, QuendalValue*) {}

const QuendalMethodDefinition kMalformedMethods[] = {{"RunThread( as Integer", Nothing}};
const QuendalClassDefinition kMalformedClass{
    QUENDAL_PLUGIN_ABI_VERSION, "Malformed", 8, nullptr, nullptr, nullptr, 0, kMalformedMethods, 1};
// The name of a class of the well-behaved test plug-in.
const QuendalClassDefinition kClashingClass{
    QUENDAL_PLUGIN_ABI_VERSION, "TestLoader", 8, nullptr, nullptr, nullptr, 0, nullptr, 0};

} // namespace

#if defined(FAULT_NO_ENTRY)
QUENDAL_PLUGIN_EXPORT int32_t SomethingElse(QuendalResolver) {
    return 0;
}
#else
QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(QuendalResolver resolver) {
    if (!host.resolve(resolver))
        return -1;
#if defined(FAULT_ENTRY_FAILS)
    return 5;
#elif defined(FAULT_BAD_REGISTRATION)
    host.registerClass(&kMalformedClass); // the status is ignored, as a careless plug-in would
    return 0;
#elif defined(FAULT_CLASH)
    return host.registerClass(&kClashingClass);
#endif
}
#endif
