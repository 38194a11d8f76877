// The engine's start-up from the plug-in folder, its locks, the shared pool's cycling and
// shut-down, in this process.
#include "core/Exceptions.h"
#include "library/database/AutoReleaseTimer.h"
#include "library/database/ModV4CC.h"
#include "library/database/NSString.h"
#include "objrt/Runtime.h"
#include "support/TempDir.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

// Leaves the database layer stopped whatever the test did.
class ModV4CCTest : public testing::Test {
protected:
    // Runs also after tests that shut the layer down themselves or did not start it, so shutting
    // down has to bear being repeated.
    void TearDown() override { ModV4CC::V4CC_ShutDown(); }
};

TEST_F(ModV4CCTest, StartsTheEngineFromThePluginFolderAndLeavesTheKernelLockFree) {
    ASSERT_TRUE(ModV4CC::V4CC_Initialise());
    EXPECT_TRUE(ModV4CC::V4CC_IsInitialised);
    EXPECT_EQ(ModV4CC::V4CC_ValentinaInstance->CacheSize(), ModV4CC::kCacheSize);
    EXPECT_NE(ModV4CC::V4CC_BackgroundQuery_MPQueueID, 0u);
    EXPECT_NE(ModV4CC::V4CC_Pool, nullptr);

    // Free: taken and given back at once, here and on another thread.
    ModV4CC::V4CC_EnterKernelMutexWhenAvailable();
    ModV4CC::V4CC_LeaveKernelMutex();
    std::thread([] {
        ModV4CC::V4CC_EnterKernelMutexWhenAvailable();
        ModV4CC::V4CC_LeaveKernelMutex();
    }).join();

    // Empty text must become a real string object and not nil, so that it can be passed on like
    // other text.
    const NSID empty = ModV4CC::NSStr(QString());
    EXPECT_FALSE(empty.IsNil());
    EXPECT_EQ(NSString(empty).UTF8String(), QString());
}

// Both locks belong to the thread that entered them. A second enter by that thread and a leave by
// a different thread must each raise, and the first hold must survive both.
TEST_F(ModV4CCTest, ReenteringEitherLockRaisesInsteadOfHanging) {
    ASSERT_TRUE(ModV4CC::V4CC_Initialise());
    struct Lock {
        void (*enter)();
        void (*leave)();
    };
    const Lock locks[] = {
        {ModV4CC::V4CC_EnterKernelMutexWhenAvailable, ModV4CC::V4CC_LeaveKernelMutex},
        {ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable,
         ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex},
    };
    for (const Lock& lock : locks) {
        lock.enter();
        EXPECT_THROW(lock.enter(), CocoaException);
        bool refused = false;
        // The exception is caught inside the thread, because one that leaves a thread's function
        // ends the process. The flag is read only after the join, so the two threads do not touch
        // it at once.
        std::thread([&] {
            try {
                lock.leave();
            } catch (const CocoaException&) {
                refused = true;
            }
        }).join();
        EXPECT_TRUE(refused) << "unlocked by a thread that does not hold it";
        // The owner can still leave after the two refusals, which shows that neither of them
        // released the lock or changed its holder.
        lock.leave();
    }
}

TEST_F(ModV4CCTest, TheEngineAnswersASchemaVersion) {
    ASSERT_TRUE(ModV4CC::V4CC_Initialise());
    const testsupport::TempDir folder;
    const std::string path = (folder.path() / "iTunes library").string();
    sqlite3* connection = nullptr;
    // The file is made with plain SQLite and closed before the engine looks at it, so the 5 below
    // can only come from the user_version stored in the file.
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    // application_id 'QNDL'
    sqlite3_exec(connection, "PRAGMA application_id = 1364083788; PRAGMA user_version = 5;", nullptr, nullptr,
                 nullptr);
    sqlite3_close(connection);

    // Held across both questions to the engine. The second one raises, but the check catches the
    // exception, so the leave below still runs.
    ModV4CC::V4CC_EnterKernelMutexWhenAvailable();
    EXPECT_EQ(ModV4CC::V4CC_ValentinaInstance->SchemaVersion(ModV4CC::NSStr(QString::fromStdString(path))),
              5);
    EXPECT_THROW(
        ModV4CC::V4CC_ValentinaInstance->SchemaVersion(ModV4CC::NSStr(QStringLiteral("/nonexistent"))),
        CocoaException);
    ModV4CC::V4CC_LeaveKernelMutex();
}

TEST_F(ModV4CCTest, ShutDownStopsTheEngineAndDropsTheLocks) {
    ASSERT_TRUE(ModV4CC::V4CC_Initialise());
    // A second wrapper around the same engine object. Shutting down sets the shared instance to
    // null, so the engine's state afterwards can be asked only through this one.
    Valentina engine(ModV4CC::V4CC_ValentinaInstance->ObjCRef);
    ModV4CC::V4CC_ShutDown();
    EXPECT_EQ(engine.CacheSize(), 0) << "the engine was sent shutDown";
    EXPECT_FALSE(ModV4CC::V4CC_IsInitialised);
    EXPECT_EQ(ModV4CC::V4CC_ValentinaInstance, nullptr);
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_MPQueueID, 0u);
    // Shutting down stops the memory management as well, but the pool itself is left in place; the
    // locks and NSStr raise from here on.
    EXPECT_FALSE(NSObject::IsManagingMemory());
    EXPECT_NE(ModV4CC::V4CC_Pool, nullptr) << "the last pool stays";
    EXPECT_THROW(ModV4CC::V4CC_EnterKernelMutexWhenAvailable(), NilObjectException);
    EXPECT_THROW(ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex(), NilObjectException);
    EXPECT_THROW(ModV4CC::NSStr(QStringLiteral("x")), NilObjectException);
}

// Neither call has an engine to stop, as the test does not start one.
TEST_F(ModV4CCTest, ShutDownBeforeStartUpCompletes) {
    EXPECT_NO_THROW(ModV4CC::V4CC_ShutDown());
    EXPECT_NO_THROW(ModV4CC::V4CC_ShutDown());
}

// An object that notes, when its pool drains it, whether the shared pool was already gone.
bool drainedWithNoSharedPool = false;

// The result goes to a variable outside the object, since the object itself is gone by the time
// the test looks.
class Probe : public platform::objrt::Object {
public:
    ~Probe() override { drainedWithNoSharedPool = ModV4CC::V4CC_Pool == nullptr; }
};

const platform::objrt::Class& ProbeClass() {
    // A function's static is initialised once, so the class is registered a single time however
    // often the probe is made.
    static const platform::objrt::Class* probe = [] {
        platform::objrt::ClassDefinition definition;
        definition.name = "ModV4CCTestProbe";
        definition.superclass = "NSObject";
        return platform::objrt::RegisterClass(definition);
    }();
    return *probe;
}

TEST_F(ModV4CCTest, ThePoolTimerReleasesTheOldPoolBeforeMakingTheNext) {
    // Made before memory management starts, so that the pool's timer is armed on this clock and
    // moves only when the test advances it.
    SteppedClock clock;
    NSObject::StartManagingMemory();
    ASSERT_TRUE(NSObject::IsManagingMemory());
    ASSERT_NE(ModV4CC::V4CC_Pool, nullptr);
    // The number is kept and not the wrapper, because each tick puts another pool in its place.
    const int64_t firstPool = ModV4CC::V4CC_Pool->ObjCRefAsInteger;
    NSObject::StartManagingMemory();
    EXPECT_EQ(clock.ArmedTimers(), 1) << "a second start makes no second timer";
    EXPECT_EQ(ModV4CC::V4CC_Pool->ObjCRefAsInteger, firstPool) << "nor a second pool";

    // Insert hands the object to the runtime and Autorelease leaves its release to the current
    // pool. It can be found until that pool is drained, so looking it up tells whether a tick has
    // happened.
    const platform::objrt::Id probe = platform::objrt::Insert(std::make_unique<Probe>(), ProbeClass());
    platform::objrt::Autorelease(probe);
    // Stops one millisecond short of the period, then adds the last one, to pin the tick to the
    // exact boundary.
    clock.AdvanceMs(AutoReleaseTimer::kPeriodMilliseconds - 1);
    EXPECT_NE(platform::objrt::Find(probe), nullptr) << "not yet";
    clock.AdvanceMs(1);
    EXPECT_EQ(platform::objrt::Find(probe), nullptr) << "drained by the tick";
    EXPECT_TRUE(drainedWithNoSharedPool) << "the old pool went before the new one was made";
    EXPECT_NE(ModV4CC::V4CC_Pool->ObjCRefAsInteger, firstPool);

    // Cleared again, or the true left by the first tick would satisfy the check after the second.
    drainedWithNoSharedPool = false;
    const platform::objrt::Id second = platform::objrt::Insert(std::make_unique<Probe>(), ProbeClass());
    platform::objrt::Autorelease(second);
    clock.AdvanceMs(AutoReleaseTimer::kPeriodMilliseconds);
    EXPECT_EQ(platform::objrt::Find(second), nullptr) << "and again every period";
    EXPECT_TRUE(drainedWithNoSharedPool);

    NSObject::StopManagingMemory();
    EXPECT_FALSE(NSObject::IsManagingMemory());
    EXPECT_EQ(clock.ArmedTimers(), 0);
    const int64_t lastPool = ModV4CC::V4CC_Pool->ObjCRefAsInteger;
    // Three whole periods pass with no timer armed. A timer that was still running would have
    // replaced the pool by now.
    clock.AdvanceMs(3 * AutoReleaseTimer::kPeriodMilliseconds);
    ASSERT_NE(ModV4CC::V4CC_Pool, nullptr);
    EXPECT_EQ(ModV4CC::V4CC_Pool->ObjCRefAsInteger, lastPool) << "after the stop the last pool stays";
}

TEST_F(ModV4CCTest, RefreshingThePoolTwiceLeavesOneValidPool) {
    // Called without starting the engine or the timer: refreshing needs neither of them.
    ModV4CC::V4CC_RefreshPool();
    ModV4CC::V4CC_RefreshPool();
    ASSERT_NE(ModV4CC::V4CC_Pool, nullptr);
    const platform::objrt::Id pool = ModV4CC::V4CC_Pool->ObjCRefAsInteger;
    // A count of one means that the shared pool is held once, with no extra reference left over
    // from the refresh.
    EXPECT_EQ(platform::objrt::RetainCount(pool), 1);
}

} // namespace
