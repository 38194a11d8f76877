// Two threads at once on the runtime's table: new ids, retains, releases, autorelease
// pools and sends to shared objects. Run under ThreadSanitizer by scripts/test-tsan.
#include "ObjrtFixtures.h"
#include "objrt/Foundation.h"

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

} // namespace
