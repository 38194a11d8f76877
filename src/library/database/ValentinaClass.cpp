/*
 * Asks the engine's class object for its shared instance and wraps the answer.
 */
#include "library/database/ValentinaClass.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache instance_Sel("instance");
}

Valentina ValentinaClass::Instance() {
    return Valentina(NSID(objc_msgSend(ObjCRefAsInteger, instance_Sel.Get())));
}
