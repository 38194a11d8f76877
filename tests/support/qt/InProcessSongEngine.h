#pragma once
// The song engine started as the program starts it (ModV4CC's start-up, under the kernel
// lock), for a benchmark or fuzz target that uses the song databases without the program's
// subsystems: none are installed (no decks to serve, no browser to lock), and the engine's
// classes are registered from this binary instead of being loaded from its module.
#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"
#include "library/database/NSObject.h"
#include "library/database/NSStringClass.h"
#include "library/database/ValentinaClass.h"
#include "sqlengine/Engine.h"
#include "subsystems/Subsystems.h"

#include <memory>

namespace testsupport {

// Who drains the shared autorelease pool: the caller (ModV4CC::V4CC_RefreshPool) when it
// likes, or the program's timer whenever the Qt loop runs, as in the program.
enum class PoolDrain { ByCaller, ByTimer };

// False when the engine's classes could not be registered.
inline bool StartInProcessSongEngine(PoolDrain drain = PoolDrain::ByCaller) {
    Subsystems::Install(Subsystems());
    if (drain == PoolDrain::ByTimer)
        NSObject::StartManagingMemory();
    else
        ModV4CC::V4CC_Pool = std::make_unique<NSAutoreleasePool>();
    if (!platform::sqlengine::RegisterClasses())
        return false;
    ModV4CC::V4CC_KernelMutex = std::make_unique<NSLock>();
    ModV4CC::V4CC_BackgroundQueryPropertiesMutex = std::make_unique<NSLock>();
    {
        const KernelLockHolder lock;
        ModV4CC::V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
        ValentinaClass engineClass;
        ModV4CC::V4CC_ValentinaInstance = std::make_unique<Valentina>(engineClass.Instance());
        ModV4CC::V4CC_ValentinaInstance->InitWithCacheSize(ModV4CC::kCacheSize);
    }
    ModV4CC::V4CC_GetQueueForBackgroundQuery();
    return true;
}

} // namespace testsupport
