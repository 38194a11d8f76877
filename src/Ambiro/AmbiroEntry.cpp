// The exported entry of libAmbiro.so: the host calls it once after loading the library,
// with the resolver of its functions, and Ambiro registers its classes and functions.
#include "Ambiro/AmbiroRegistration.h"
#include "plugin/PluginABI.h"

QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(QuendalResolver resolver) {
    return Ambiro::RegisterAmbiro(resolver);
}
