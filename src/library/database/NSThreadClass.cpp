/*
 * Sends two class messages to NSThread, each selector registered at its first use.
 */
#include "library/database/NSThreadClass.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache detachNewThreadSelector_toTarget_withObject_Sel("detachNewThreadSelector:toTarget:withObject:");
SelectorCache isMultiThreaded_Sel("isMultiThreaded");
} // namespace

// The three values go through as raw 64-bit ids and nothing is retained on this side; the method
// has no result, so the answer is dropped.
void NSThreadClass::DetachNewThreadSelector(int64_t selector, int64_t target, int64_t argument) {
    objc_msgSend(ObjCRefAsInteger, detachNewThreadSelector_toTarget_withObject_Sel.Get(), selector, target,
                 argument);
}

bool NSThreadClass::IsMultiThreaded() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, isMultiThreaded_Sel.Get()));
}
