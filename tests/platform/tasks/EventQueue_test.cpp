/*
 * Drives an EventQueue through post() and dispatchPending() and records what its handlers saw.
 * Posting only stores an event and may call the wake-up hook; handlers run inside
 * dispatchPending(), on the thread that calls it. The first test does this with real sender
 * threads and a condition variable, while the others stay on one thread so that counts and orders
 * are exact. Handlers and hooks capture test locals by reference, so a hook that could outlive its
 * locals is removed before the test ends.
 */
#include "tasks/EventQueue.h"

#include "fourcc/FourCC.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::FourCC;
using namespace platform::tasks;

namespace {

constexpr uint32_t kClass = FourCC("QTTH");
constexpr uint32_t kKind = FourCC("DJtm");

Event Numbered(int32_t number, uint32_t kind = kKind) {
    Event event(kClass, kind);
    event.setInt32(FourCC("DJst"), number);
    return event;
}

// Gives -1 when the event has no such number, because the read's status is ignored and a failed
// read leaves the variable alone.
int32_t NumberOf(const Event& event) {
    int32_t number = -1;
    event.getInt32(FourCC("DJst"), &number);
    return number;
}

} // namespace

TEST(EventQueue, EventsFromSeveralThreadsArriveOnTheMainThreadInOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    EventQueue queue;

    // The program's loop: the hook only signals; this thread does the dispatching.
    std::mutex mutex;
    std::condition_variable woken;
    bool wakeUp = false;
    // The flag is set under the mutex, so a signal sent before the main thread starts waiting is
    // kept and not lost.
    queue.setWakeUpHook([&] {
        std::lock_guard lock(mutex);
        wakeUp = true;
        woken.notify_one();
    });

    const auto mainThread = std::this_thread::get_id();
    // The next sequence number expected from each sender. Threads may interleave freely; only the
    // order within one sender is fixed.
    std::vector<int32_t> nextOf(kThreads, 0);
    int received = 0;
    bool allOnMain = true;
    bool parametersIntact = true;
    // The handler changes plain, unlocked variables. That holds only while it runs on the main
    // thread, which allOnMain checks.
    queue.installHandler(FourCC("iPhC"), FourCC("ICtm"), [&](const Event& event) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        int32_t sender = -1, sequence = -1;
        int64_t address = 0;
        double value = 0;
        std::string name;
        event.getInt32(FourCC("ICdv"), &sender);
        event.getInt32(FourCC("ICst"), &sequence);
        event.getInt64(FourCC("ICvp"), &address);
        event.getDouble(FourCC("ICvl"), &value);
        event.getString(FourCC("ICnm"), &name);
        EXPECT_EQ(sequence, nextOf.at(size_t(sender))) << "sender " << sender;
        nextOf.at(size_t(sender)) = sequence + 1;
        // Sender 2 with sequence 3 must arrive as address 2199023255555, value 1.5 and name
        // "sender 2". From sender 1 on, the address needs more than 32 bits, so a cut would show.
        parametersIntact = parametersIntact && address == (int64_t(sender) << 40) + sequence &&
                           value == sequence * 0.5 && name == "sender " + std::to_string(sender);
        ++received;
        return kStatusOK;
    });

    std::vector<std::thread> senders;
    for (int32_t sender = 0; sender < kThreads; ++sender) {
        senders.emplace_back([&queue, sender] {
            for (int32_t sequence = 0; sequence < kPerThread; ++sequence) {
                Event event(FourCC("iPhC"), FourCC("ICtm"));
                event.setInt32(FourCC("ICdv"), sender);
                event.setInt32(FourCC("ICst"), sequence);
                event.setInt64(FourCC("ICvp"), (int64_t(sender) << 40) + sequence);
                event.setDouble(FourCC("ICvl"), sequence * 0.5);
                event.setString(FourCC("ICnm"), "sender " + std::to_string(sender));
                queue.post(std::move(event));
            }
        });
    }
    // received needs no lock, since it changes only inside the dispatchPending() call below. The
    // loop ends at 4 * 250 = 1000 events.
    while (received < kThreads * kPerThread) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakeUp; })) << received;
        // Cleared before dispatching: a post made during the dispatch sets it again, and clearing
        // it afterwards would wipe out that signal.
        wakeUp = false;
        // The hook takes this mutex on posting, so holding it through the dispatch would block the
        // senders.
        lock.unlock();
        queue.dispatchPending();
    }
    for (auto& sender : senders)
        sender.join();
    // The hook refers to the mutex, condition variable and flag, which are declared after the
    // queue and so are destroyed before it.
    queue.setWakeUpHook(nullptr);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(parametersIntact);
    EXPECT_EQ(nextOf, std::vector<int32_t>(kThreads, kPerThread));
}

TEST(EventQueue, HandlersAreAskedNewestFirstUntilOneTakesTheEvent) {
    EventQueue queue;
    std::vector<std::string> asked;
    queue.installHandler(kClass, kKind, [&](const Event&) {
        asked.push_back("oldest");
        return kStatusOK;
    });
    auto passing = queue.installHandler(kClass, kKind, [&](const Event&) {
        asked.push_back("passes");
        return kStatusNotHandled;
    });
    queue.installHandler(kClass, FourCC("othr"), [&](const Event&) {
        asked.push_back("other kind");
        return kStatusOK;
    });
    queue.installHandler(kClass, kKind, [&](const Event&) {
        asked.push_back("newest");
        return kStatusNotHandled;
    });

    queue.post(Numbered(1));
    // Counts events, not handler calls: three handlers were asked about this one.
    EXPECT_EQ(queue.dispatchPending(), 1u);
    EXPECT_EQ(asked, (std::vector<std::string>{"newest", "passes", "oldest"}));

    asked.clear();
    queue.removeHandler(passing);
    queue.post(Numbered(2));
    queue.post(Numbered(3, FourCC("none"))); // nobody's: dropped
    // The event nobody takes still counts as dispatched, and it does not stay in the queue.
    EXPECT_EQ(queue.dispatchPending(), 2u);
    EXPECT_EQ(asked, (std::vector<std::string>{"newest", "oldest"}));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(EventQueue, TheWakeUpHookRunsOncePerDispatchNeeded) {
    EventQueue queue;
    queue.post(Numbered(1));
    int wakeUps = 0;
    queue.setWakeUpHook([&] { ++wakeUps; });
    EXPECT_EQ(wakeUps, 1) << "events were already waiting";
    queue.post(Numbered(2));
    EXPECT_EQ(wakeUps, 1) << "a wake-up is outstanding";
    queue.dispatchPending();
    queue.post(Numbered(3));
    EXPECT_EQ(wakeUps, 2);
    queue.setWakeUpHook(nullptr);
    // Empties the queue first, so that the next post would call for a wake-up if the hook were
    // still set.
    queue.dispatchPending();
    queue.post(Numbered(4));
    EXPECT_EQ(wakeUps, 2) << "a removed hook is not called";
}

TEST(EventQueue, EventsPostedWhileDispatchingWaitForTheNextDispatch) {
    EventQueue queue;
    int wakeUps = 0;
    queue.setWakeUpHook([&] { ++wakeUps; });
    std::vector<int32_t> seen;
    queue.installHandler(kClass, kKind, [&](const Event& event) {
        seen.push_back(NumberOf(event));
        // 1 posts 11 and 2 posts 12; those two are not below 3, so the chain stops there.
        if (NumberOf(event) < 3)
            queue.post(Numbered(NumberOf(event) + 10));
        return kStatusOK;
    });
    queue.post(Numbered(1));
    queue.post(Numbered(2));
    EXPECT_EQ(queue.dispatchPending(), 2u);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
    // The first call came from posting 1, the second from posting 11. Posting 2 and 12 found a
    // wake-up already outstanding.
    EXPECT_EQ(wakeUps, 2) << "the handler's posts asked for another dispatch";
    EXPECT_EQ(queue.dispatchPending(), 2u);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 11, 12}));
    queue.setWakeUpHook(nullptr);
}

TEST(EventQueue, ANestedDispatchKeepsPostingOrder) {
    EventQueue queue;
    std::vector<int32_t> seen;
    queue.installHandler(kClass, kKind, [&](const Event& event) {
        seen.push_back(NumberOf(event));
        // A handler that waits while the loop keeps running, as the completion of a load does.
        if (NumberOf(event) == 1)
            queue.dispatchPending();
        return kStatusOK;
    });
    for (int32_t i = 1; i <= 4; ++i)
        queue.post(Numbered(i));
    queue.dispatchPending();
    // Fixes the order only: 2 to 4 may come from the nested or the outer dispatch, but none may be
    // lost, doubled or overtaken.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
}
