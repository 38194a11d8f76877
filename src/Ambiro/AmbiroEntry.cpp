// The exported entry of libAmbiro.so: the host calls it once after loading the library, with
// the resolver of its functions. Ambiro's classes and global functions are registered here
// once they exist; until then the entry registers nothing and succeeds.
#include "plugin/PluginABI.h"

QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(QuendalResolver resolver) {
    (void)resolver;
    return 0;
}
