#pragma once
// The database kernel lock without the engine, for tests of code that takes it: made when
// the database layer has not made it, and dropped again with this object.
#include "core/Exceptions.h"
#include "library/database/ModV4CC.h"

#include <memory>

class KernelLockForTests {
public:
    KernelLockForTests() {
        if (!ModV4CC::V4CC_KernelMutex) {
            ModV4CC::V4CC_KernelMutex = std::make_unique<NSLock>();
            made_ = true;
        }
    }
    ~KernelLockForTests() {
        if (made_)
            ModV4CC::V4CC_KernelMutex.reset();
    }
    KernelLockForTests(const KernelLockForTests&) = delete;
    KernelLockForTests& operator=(const KernelLockForTests&) = delete;

    // Whether this thread can take the lock: taken and given back at once. The lock is not
    // re-entrant, so one still held here raises instead.
    static bool IsFree() {
        try {
            ModV4CC::V4CC_EnterKernelMutexWhenAvailable();
        } catch (const CocoaException&) {
            return false;
        }
        ModV4CC::V4CC_LeaveKernelMutex();
        return true;
    }

private:
    bool made_ = false;
};
