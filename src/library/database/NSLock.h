#pragma once
// A lock of the runtime, owned by the wrapper. Not recursive, and strict: locking it again
// on the thread that holds it, or unlocking it from another thread, raises CocoaException
// instead of waiting forever.
#include "library/database/NSObject.h"

class NSLock : public NSObject {
public:
    NSLock() : NSObject(QStringLiteral("NSLock")) {}
    // Waits until the lock is free.
    void Lock();
    void Unlock();
};
