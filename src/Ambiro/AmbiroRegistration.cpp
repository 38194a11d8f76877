#include "Ambiro/AmbiroRegistration.h"

#include "Ambiro/AmbiroFunctions.h"
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/PluginHostFunctions.h"
#include "Ambiro/SongLoaderClass.h"

namespace Ambiro {

int32_t RegisterAmbiro(QuendalResolver resolver) {
    if (!ResolveHostFunctions(resolver))
        return kAmbiroMissing;
    // Registration order: the song loader, the phone connector, the EQ insert. The phone
    // connector's and the EQ insert's classes join this list between the loader and the
    // global functions.
    const QuendalClassDefinition* const classes[] = {&SongLoaderClass()};
    for (const QuendalClassDefinition* definition : classes)
        if (const int32_t err = HostFunctions().registerClass(definition))
            return err;
    for (const QuendalFunctionDefinition& function : kAmbiroFunctions)
        if (const int32_t err = HostFunctions().registerFunction(&function))
            return err;
    return kAmbiroNoErr;
}

} // namespace Ambiro
