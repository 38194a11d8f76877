// Two threads at once on the runtime's table: new ids, retains, releases, autorelease
// pools and sends to shared objects. Run under ThreadSanitizer by scripts/test-tsan.
#include "ObjrtFixtures.h"
#include "objrt/Foundation.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using namespace objrttest;

TEST(ObjrtThreads, IdsCountsAndPoolsStayConsistent) {
    constexpr int kRounds = 2000;
    const Id shared = Make("NSLock");
    std::vector<Id> made[2];
    auto work = [&](int thread) {
        for (int round = 0; round < kRounds; ++round) {
            ScopedPool pool;
            const Id string = NewString("round " + std::to_string(round));
            made[thread].push_back(string);
            // Both threads take and give back references to one object, and message it.
            SendNamed(shared, "retain");
            SendNamed(shared, "lock");
            SendNamed(shared, "unlock");
            SendNamed(shared, "autorelease");
            EXPECT_EQ(StringValue(string), "round " + std::to_string(round));
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();

    EXPECT_EQ(RetainCount(shared), 1) << "every retain met its autorelease";
    std::set<Id> unique(made[0].begin(), made[0].end());
    unique.insert(made[1].begin(), made[1].end());
    EXPECT_EQ(unique.size(), size_t(2 * kRounds)) << "no id handed out twice";
    for (Id string : unique)
        EXPECT_EQ(Find(string), nullptr) << "each pool drained its strings";
    Release(shared);
}

// A send on this thread remembered the object; another thread's release still ends it here.
TEST(ObjrtThreads, AReleaseOnAnotherThreadEndsWhatThisThreadRemembered) {
    ScopedPool pool;
    const Id lock = Make("NSLock");
    SendNamed(lock, "lock");
    SendNamed(lock, "unlock");
    std::thread([&] { Release(lock); }).join();
    EXPECT_EQ(Find(lock), nullptr);
    EXPECT_EQ(RaisedName([&] { SendNamed(lock, "lock"); }), kInvalidArgumentException);
}

// Sends racing the last release on another thread answer or raise, never touch freed memory.
TEST(ObjrtThreads, SendsRacingTheLastReleaseAnswerOrRaise) {
    for (int round = 0; round < 200; ++round) {
        ScopedPool pool;
        const Id string = NewOwnedString();
        std::atomic<bool> go{false};
        std::thread releaser([&] {
            while (!go)
                std::this_thread::yield();
            Release(string);
        });
        go = true;
        for (int send = 0; send < 1000; ++send) {
            if (!RaisedName([&] { SendNamed(string, "length"); }).empty())
                break;
        }
        releaser.join();
        EXPECT_EQ(RaisedName([&] { SendNamed(string, "length"); }), kInvalidArgumentException);
    }
}

} // namespace
