/*
 * Hands an object to the pool by sending it addObject: with the raw id.
 */
#include "library/database/NSAutoreleasePool.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache addObject_Sel("addObject:");
}

void NSAutoreleasePool::AddObject(int64_t id) {
    objc_msgSend(ObjCRefAsInteger, addObject_Sel.Get(), id);
}
