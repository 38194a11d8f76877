/*
 * Sends lock and unlock to the runtime's object; the wrapper itself keeps no record of the holder.
 */
#include "library/database/NSLock.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache lock_Sel("lock");
SelectorCache unlock_Sel("unlock");
} // namespace

void NSLock::Lock() {
    objc_msgSend(ObjCRefAsInteger, lock_Sel.Get());
}

void NSLock::Unlock() {
    objc_msgSend(ObjCRefAsInteger, unlock_Sel.Get());
}
