/*
 * Forwards the engine's start-up, shutdown and the installing of its background message procedure
 * to ModV4CC, keeping no state here.
 */
#include "library/database/V4CCSongDatabase.h"

#include "library/database/BackgroundQueries.h"
#include "library/database/ModV4CC.h"

bool V4CCSongDatabase::V4CC_Initialise() {
    return ModV4CC::V4CC_Initialise();
}

void V4CCSongDatabase::V4CC_ShutDown() {
    ModV4CC::V4CC_ShutDown();
}

void V4CCSongDatabase::InstallBackgroundQueryThreadMessageProc() {
    ModV4CC::InstallBackgroundQueryThreadMessageProc();
}
