/*
 * Starts and stops the database engine and guards its use with two locks. V4CC_Initialise makes
 * the locks, then runs StartEngine under the kernel lock; V4CC_ShutDown lets go of query objects
 * and pooled objects first, then the engine, then the locks. Each thread records which locks it
 * holds, and error boxes queue per thread until it holds neither. The Existing and NSStr checks
 * turn a call made before start-up or after shut-down into NilObjectException instead of a null
 * dereference.
 */
#include "library/database/ModV4CC.h"

#include "core/BuildInfo.h"
#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "core/SystemConsole.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/NSBundleClass.h"
#include "library/database/NSException.h"
#include "library/database/NSThreadClass.h"
#include "library/database/ValentinaClass.h"

#include <QStringList>
#include <utility>

namespace ModV4CC {

std::unique_ptr<NSLock> V4CC_KernelMutex;
std::unique_ptr<NSLock> V4CC_BackgroundQueryPropertiesMutex;
std::unique_ptr<NSStringClass> V4CC_NSStringClass;
std::unique_ptr<Valentina> V4CC_ValentinaInstance;
// True only between a start that read back a cache size above zero and the shut-down.
bool V4CC_IsInitialised = false;
platform::tasks::QueueId V4CC_BackgroundQuery_MPQueueID = 0;
std::unique_ptr<NSAutoreleasePool> V4CC_Pool;

namespace {

// Which of the two locks this thread holds, and the boxes waiting for both to be free.
thread_local bool thisThreadHoldsKernelLock = false;
thread_local bool thisThreadHoldsPropertiesLock = false;
// One list per thread, so a box is shown by the thread that asked for it.
thread_local QStringList waitingBoxes;

void ShowWaitingBoxes() {
    // Nearly every release of a lock has nothing waiting; walking the empty list would allocate.
    if (thisThreadHoldsKernelLock || thisThreadHoldsPropertiesLock || waitingBoxes.isEmpty())
        return;
    // The list is emptied before the first box opens. A box runs a nested event loop, which may
    // queue further messages; these go into the fresh list and do not disturb this loop.
    for (const QString& message : std::exchange(waitingBoxes, QStringList()))
        ModMsgBox::ErrorMessageBox(message);
}

NSLock& Existing(const std::unique_ptr<NSLock>& lock, const char* name) {
    if (!lock)
        throw NilObjectException(QStringLiteral("The %1 does not exist").arg(QLatin1String(name)));
    return *lock;
}

// Finds and loads the engine module; false, with one console line, when it cannot.
bool LoadEngineModule() {
    const QString path = EngineModulePath();
    NSBundleClass bundles;
    NSBundle bundle = bundles.BundleWithPath(NSStr(path));
    if (bundle.IsNil()) {
        SystemConsole::WriteLine(QStringLiteral("The database engine module %1 is missing").arg(path));
        return false;
    }
    if (!bundle.Load()) {
        SystemConsole::WriteLine(QStringLiteral("The database engine module %1 could not be loaded: %2")
                                     .arg(path, bundle.LoadFailureReason()));
        return false;
    }
    return true;
}

// Steps 4 to 11 of start-up, with the kernel lock held.
bool StartEngine() {
    // Must come first: LoadEngineModule passes its path through NSStr, which raises while this
    // pointer is null.
    V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
    if (!LoadEngineModule())
        return false;
    // Reached only once the module is loaded, since the module is what brings the engine's class.
    ValentinaClass engineClass;
    V4CC_ValentinaInstance = std::make_unique<Valentina>(engineClass.Instance());
    V4CC_ValentinaInstance->InitWithCacheSize(kCacheSize);
    // The size is read back from the engine rather than assumed; zero counts as a failed start.
    V4CC_IsInitialised = V4CC_ValentinaInstance->CacheSize() > 0;
    V4CC_GetQueueForBackgroundQuery();
    NSThreadClass threads;
    // In Cocoa, isMultiThreaded turns true once a thread has been detached. The call has no real
    // work to run, and the return below checks that it took effect.
    threads.DetachNewThreadSelector(0, 0, 0);
    return threads.IsMultiThreaded() && V4CC_IsInitialised;
}

} // namespace

// Tries the most telling source first: an exception object gives "name: reason", such as
// "SQLITE_BUSY: " and its reason. A CocoaException without an object falls through to the later
// cases, and what() is the last resort.
QString Describe(const std::exception& failure) {
    if (const auto* cocoa = dynamic_cast<const CocoaException*>(&failure);
        cocoa && cocoa->ExceptionObject()) {
        NSException exception(cocoa->ExceptionObject()->ObjCRef);
        return exception.Name() + QStringLiteral(": ") + exception.Reason();
    }
    if (const auto* runtime = dynamic_cast<const RuntimeException*>(&failure))
        return runtime->Message();
    return QString::fromUtf8(failure.what());
}

QString EngineModulePath() {
    return BuildInfo::PluginFolder() + QStringLiteral("/libquendal-sqlengine.so");
}

bool V4CC_Initialise() {
    // Tells the catch block whether the lock still has to be given back.
    bool holdsKernelLock = false;
    try {
        NSObject::StartManagingMemory();
        V4CC_KernelMutex = std::make_unique<NSLock>();
        V4CC_BackgroundQueryPropertiesMutex = std::make_unique<NSLock>();
        V4CC_EnterKernelMutexWhenAvailable();
        holdsKernelLock = true;
        const bool started = StartEngine();
        // Cleared before the unlock: if the unlock itself raises, the catch block must not try it
        // a second time.
        holdsKernelLock = false;
        V4CC_LeaveKernelMutex();
        return started;
    } catch (const std::exception& failure) {
        SystemConsole::WriteLine(QStringLiteral("The database engine did not start: ") + Describe(failure));
        if (holdsKernelLock) {
            try {
                V4CC_LeaveKernelMutex();
            } catch (const std::exception&) {
                // The lock is dropped with the rest at shut-down.
            }
        }
        return false;
    }
}

void V4CC_ShutDown() {
    // The last query's objects go while the engine is there to release them.
    V4CC_BackgroundQueryThread.reset();
    V4CC_BackgroundQuery_outResultsCursor.reset();
    V4CC_BackgroundQuery_inDatabase.reset();
    V4CC_BackgroundQuery_inSQLText = NSID();
    // Cursors and strings of the engine left in the pool go now, while the engine's module
    // is there to release them: the last pool lives on until the program's statics go.
    if (V4CC_Pool)
        V4CC_RefreshPool();
    const bool started = V4CC_KernelMutex != nullptr;
    // Without a kernel lock start-up never got that far, and taking it would raise. The rest of
    // the shut-down still runs.
    if (started)
        V4CC_EnterKernelMutexWhenAvailable();
    // From here on NSStr raises, so no new engine strings can be made.
    V4CC_NSStringClass.reset();
    if (V4CC_IsInitialised) {
        // The rest of the shut-down goes on whatever the engine says.
        try {
            V4CC_ValentinaInstance->ShutDown();
        } catch (const std::exception& failure) {
            SystemConsole::WriteLine(QStringLiteral("The database engine did not shut down: ") +
                                     Describe(failure));
        }
        V4CC_IsInitialised = false;
        V4CC_ValentinaInstance.reset();
    }
    if (started)
        V4CC_LeaveKernelMutex();
    // The locks go only after the kernel lock has been given back, as unlocking needs the object.
    V4CC_KernelMutex.reset();
    V4CC_BackgroundQueryPropertiesMutex.reset();
    V4CC_ReleaseQueueForBackgroundQuery();
    NSObject::StopManagingMemory();
}

void V4CC_EnterKernelMutexWhenAvailable() {
    Existing(V4CC_KernelMutex, "database kernel lock").Lock();
    // Set after Lock returns, so a take that raises leaves the record as it was.
    thisThreadHoldsKernelLock = true;
}

void V4CC_LeaveKernelMutex() {
    Existing(V4CC_KernelMutex, "database kernel lock").Unlock();
    thisThreadHoldsKernelLock = false;
    // Boxes come last, after the unlock and the cleared flag, because the event loop of a box may
    // take this lock again.
    ShowWaitingBoxes();
}

void V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable() {
    Existing(V4CC_BackgroundQueryPropertiesMutex, "background query properties lock").Lock();
    thisThreadHoldsPropertiesLock = true;
}

void V4CC_LeaveBackgroundQueryPropertiesMutex() {
    Existing(V4CC_BackgroundQueryPropertiesMutex, "background query properties lock").Unlock();
    thisThreadHoldsPropertiesLock = false;
    // A thread that still holds the kernel lock shows nothing here; its boxes wait for
    // V4CC_LeaveKernelMutex.
    ShowWaitingBoxes();
}

void ErrorMessageBoxAfterUnlock(const QString& message) {
    // Queued even when it can be shown at once, so it comes after messages already waiting.
    waitingBoxes.append(message);
    ShowWaitingBoxes();
}

NSID NSStr(const QString& text) {
    if (!V4CC_NSStringClass)
        throw NilObjectException(QStringLiteral("The database layer has not started"));
    return V4CC_NSStringClass->StringWithUTF8String(text);
}

void V4CC_RefreshPool() {
    // The old pool is drained before the new one exists. A plain assignment would make the new
    // pool first, and in Cocoa draining a pool also drains those stacked above it.
    V4CC_Pool.reset();
    V4CC_Pool = std::make_unique<NSAutoreleasePool>();
}

void V4CC_GetQueueForBackgroundQuery() {
    // A failure is only logged; start-up goes on without the queue.
    if (platform::tasks::CreateQueue(&V4CC_BackgroundQuery_MPQueueID) != 0)
        ModLogging::LogInfoEvent(
            QStringLiteral("The background query's notification queue could not be made"));
}

void V4CC_ReleaseQueueForBackgroundQuery() {
    platform::tasks::DeleteQueue(V4CC_BackgroundQuery_MPQueueID);
    V4CC_BackgroundQuery_MPQueueID = 0;
}

} // namespace ModV4CC
