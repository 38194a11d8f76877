// The Foundation classes of the runtime: the strict lock, bundles and threads.
#include "ObjrtFixtures.h"
#include "objrt/Foundation.h"
#include "support/TempDir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace objrttest;

TEST(ObjrtLock, ReentryAndAForeignUnlockRaiseInsteadOfHanging) {
    ScopedPool pool;
    const Id lock = Make("NSLock");
    SendNamed(lock, "lock");
    EXPECT_EQ(RaisedName([&] { SendNamed(lock, "lock"); }), kLockException);
    std::string foreign;
    std::thread([&] { foreign = RaisedName([&] { SendNamed(lock, "unlock"); }); }).join();
    EXPECT_EQ(foreign, kLockException);
    SendNamed(lock, "unlock");
    EXPECT_EQ(RaisedName([&] { SendNamed(lock, "unlock"); }), kLockException) << "not held";
    Release(lock);
}

TEST(ObjrtLock, AnotherThreadWaitsUntilTheHolderUnlocks) {
    const Id lock = Make("NSLock");
    SendNamed(lock, "lock");
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        SendNamed(lock, "lock");
        taken = true;
        SendNamed(lock, "unlock");
    });
    // The waiter cannot get in while the lock is held; nothing here depends on timing but
    // the join, which returns only after the unlock below.
    EXPECT_FALSE(taken);
    SendNamed(lock, "unlock");
    waiter.join();
    EXPECT_TRUE(taken);
    Release(lock);
}

TEST(ObjrtBundle, MissingPathsAndForeignFilesDoNotLoad) {
    ScopedPool pool;
    const testsupport::TempDir folder;
    const Id bundleClass = GetClass("NSBundle");
    const std::string missing = (folder.path() / "libnothing.so").string();
    EXPECT_EQ(SendNamed(bundleClass, "bundleWithPath:", {NewString(missing)}), 0);
    EXPECT_EQ(SendNamed(0, "load"), 0) << "a nil bundle answers no";

    const std::string text = folder.write("libnot-a-module.so", "plain text").string();
    const Id bundle = SendNamed(bundleClass, "bundleWithPath:", {NewString(text)});
    ASSERT_NE(bundle, 0);
    EXPECT_EQ(SendNamed(bundleClass, "bundleWithPath:", {NewString(text)}), bundle) << "one per path";
    EXPECT_EQ(SendNamed(bundle, "loadFailureReason"), 0);
    EXPECT_EQ(SendNamed(bundle, "load"), 0);
    EXPECT_FALSE(StringValue(SendNamed(bundle, "loadFailureReason")).empty());
    EXPECT_EQ(StringValue(SendNamed(bundle, "executablePath")), text);
}

TEST(ObjrtBundle, TheMainBundleIsTheProgram) {
    ScopedPool pool;
    const Id main = SendNamed(GetClass("NSBundle"), "mainBundle");
    EXPECT_EQ(StringValue(SendNamed(main, "executablePath")),
              std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(SendNamed(main, "load"), 1);
}

TEST(ObjrtThread, IsMultithreadedAndDetachesNothing) {
    ScopedPool pool;
    const Id threadClass = GetClass("NSThread");
    EXPECT_EQ(SendNamed(threadClass, "detachNewThreadSelector:toTarget:withObject:", {0, 0, 0}), 0);
    EXPECT_EQ(SendNamed(threadClass, "isMultiThreaded"), 1);
    EXPECT_EQ(RaisedName([&] {
                  SendNamed(threadClass, "detachNewThreadSelector:toTarget:withObject:",
                            {RegisterSelector("run"), pool.id(), 0});
              }),
              kInvalidArgumentException);
}

} // namespace
