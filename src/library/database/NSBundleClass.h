#pragma once
// The NSBundle class: the program's own bundle, and bundles by path.
#include "library/database/NSBundle.h"
#include "library/database/ObjCClass.h"

class NSBundleClass : public ObjCClass {
public:
    NSBundleClass() : ObjCClass(QStringLiteral("NSBundle")) {}
    NSBundle MainBundle();
    // A nil bundle (IsNil) when nothing is at the path.
    NSBundle BundleWithPath(const NSID& path);
};
