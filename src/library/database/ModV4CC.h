#pragma once
// The song database engine for the whole run: loads the engine module from the plug-in
// folder and starts it, shuts it down at quit, and keeps the two locks of the database
// layer: the kernel lock, which every use of the engine by the program's threads holds, and
// the background query's properties lock. Both are strict: a second take on the thread
// that holds one, or an unlock from another thread, raises CocoaException.
#include "library/database/NSAutoreleasePool.h"
#include "library/database/NSID.h"
#include "library/database/NSLock.h"
#include "library/database/NSStringClass.h"
#include "library/database/Valentina.h"
#include "tasks/NotificationQueue.h"

#include <QString>
#include <exception>
#include <memory>

namespace ModV4CC {

// The engine's cache, in bytes.
constexpr int64_t kCacheSize = 0x800000;

extern std::unique_ptr<NSLock> V4CC_KernelMutex;
extern std::unique_ptr<NSLock> V4CC_BackgroundQueryPropertiesMutex;
extern std::unique_ptr<NSStringClass> V4CC_NSStringClass;
extern std::unique_ptr<Valentina> V4CC_ValentinaInstance;
extern bool V4CC_IsInitialised;
extern platform::tasks::QueueId V4CC_BackgroundQuery_MPQueueID;
// The main thread's shared pool; replaced every 5000 ms while memory management runs.
extern std::unique_ptr<NSAutoreleasePool> V4CC_Pool;

// What a failure of the database layer says, for the console: an engine exception's name
// and reason.
QString Describe(const std::exception& failure);

// The engine module in the plug-in folder.
QString EngineModulePath();

// Starts the database layer; true when the engine is ready. Never raises: a failure shows
// nothing on screen and writes one console line saying why.
bool V4CC_Initialise();
// Stops it; also when start-up never ran or failed.
void V4CC_ShutDown();

// NilObjectException before start-up and after shut-down.
void V4CC_EnterKernelMutexWhenAvailable();
void V4CC_LeaveKernelMutex();
void V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
void V4CC_LeaveBackgroundQueryPropertiesMutex();

// Shows the error box once the calling thread holds neither lock: at once when it holds
// none, else when it gives the last one back. A box runs a nested event loop, which could
// reach code that takes a lock this thread holds; queued boxes keep their order.
void ErrorMessageBoxAfterUnlock(const QString& message);

// The text as a new autoreleased NSString for the engine: valid until the shared pool is
// next replaced, so hand it on at once. NilObjectException before start-up.
NSID NSStr(const QString& text);
// Releases the shared pool (it drains), then makes a new one.
void V4CC_RefreshPool();

void V4CC_GetQueueForBackgroundQuery();
void V4CC_ReleaseQueueForBackgroundQuery();

} // namespace ModV4CC
