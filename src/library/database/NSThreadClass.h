#pragma once
// The NSThread class: how the program puts the runtime into multithreaded mode.
#include "library/database/ObjCClass.h"

class NSThreadClass : public ObjCClass {
public:
    NSThreadClass() : ObjCClass(QStringLiteral("NSThread")) {}
    void DetachNewThreadSelector(int64_t selector, int64_t target, int64_t argument);
    bool IsMultiThreaded();
};
