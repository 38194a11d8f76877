/*
 * Asks the NSBundle class object for bundles and wraps each answered id, so a nil answer becomes a
 * bundle whose IsNil is true.
 */
#include "library/database/NSBundleClass.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache mainBundle_Sel("mainBundle");
SelectorCache bundleWithPath_Sel("bundleWithPath:");
} // namespace

NSBundle NSBundleClass::MainBundle() {
    return NSBundle(NSID(objc_msgSend(ObjCRefAsInteger, mainBundle_Sel.Get())));
}

NSBundle NSBundleClass::BundleWithPath(const NSID& path) {
    return NSBundle(NSID(objc_msgSend(ObjCRefAsInteger, bundleWithPath_Sel.Get(), path.AsInteger())));
}
