/*
 * Keeps the one table of host functions, which ResolveHostFunctions fills and Host then hands to
 * callers as a const reference.
 */
#include "Ambiro/PluginHostFunctions.h"

namespace Ambiro {

namespace {

platform::plugin::HostFunctions& Functions() {
    static platform::plugin::HostFunctions functions;
    return functions;
}

} // namespace

bool ResolveHostFunctions(QuendalResolver resolver) {
    return Functions().resolve(resolver);
}

const platform::plugin::HostFunctions& Host() {
    return Functions();
}

} // namespace Ambiro
