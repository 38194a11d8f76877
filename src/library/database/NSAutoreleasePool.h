#pragma once
// A new autorelease pool of the calling thread, owned: destroying the wrapper drains it.
#include "library/database/NSObject.h"

class NSAutoreleasePool : public NSObject {
public:
    NSAutoreleasePool() : NSObject(QStringLiteral("NSAutoreleasePool")) {}
    // Hands one reference of the object to the pool.
    void AddObject(int64_t id);
};
