#include "Ambiro/AmbiroRegistration.h"

#include "Ambiro/AmbiroFunctions.h"
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/DJInsertClass.h"
#include "Ambiro/PluginHostFunctions.h"
#include "Ambiro/SongLoaderClass.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorClass.h"

namespace Ambiro {

int32_t RegisterAmbiro(QuendalResolver resolver) {
    if (!ResolveHostFunctions(resolver))
        return kAmbiroMissing;
    // The program expects the song loader, the phone connector and the EQ insert, in
    // this order, then the global functions.
    using Registration = int32_t (*)(const platform::plugin::HostFunctions& host);
    const Registration classes[] = {RegisterSongLoaderClass, RegisteriPhoneConnectorClass,
                                    RegisterDJInsertClass};
    for (const Registration registration : classes)
        if (const int32_t err = registration(Host()))
            return err;
    for (const QuendalFunctionDefinition& function : kAmbiroFunctions)
        if (const int32_t err = Host().registerFunction(&function))
            return err;
    return kAmbiroNoErr;
}

} // namespace Ambiro
