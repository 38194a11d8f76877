/*
 * Checks the functions a library may call back into: each packs its arguments into an event on the
 * main queue and answers 0 at once. The calls show up in CallbackNotices only when the test
 * dispatches the queue, so the handler runs on the test's thread whichever thread made the call.
 * Posting also needs the gate open, which OpenGate does for a scope. The last test runs the whole
 * path, with a loaded library calling an entry point from a thread of its own.
 */
#include "TestLibraryBundle.h"

#include "extlib/BundleLibraries.h"
#include "extlib/CallbackEntryPoints.h"
#include "extlib/ForeignCall.h"
#include "support/TempDir.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace platform;
using namespace platform::extlib;

namespace {

// Collects the calls that reach the main event queue while it exists.
class CallbackNotices {
public:
    // The handler holds this object's address, so the object must stay where it is until the
    // destructor removes the handler.
    CallbackNotices() {
        handler_ = tasks::MainEventQueue().installHandler(kCallbackEventClass, kCallbackEventKind,
                                                          [this](const tasks::Event& notice) {
                                                              calls.push_back(CallbackArguments(notice));
                                                              return tasks::kStatusOK;
                                                          });
    }
    ~CallbackNotices() { tasks::MainEventQueue().removeHandler(handler_); }

    std::vector<std::vector<uint32_t>> calls;

private:
    tasks::EventQueue::HandlerId handler_;
};

// Opens and closes come in pairs and are counted: with two alive, the gate shuts when the second
// one goes.
struct OpenGate {
    OpenGate() { OpenCallbackGate(); }
    ~OpenGate() { CloseCallbackGate(); }
};

TEST(CallbackEntryPoints, EachPostsItsArgumentsInOrderAndAnswersZero) {
    CallbackNotices notices;
    OpenGate gate;
    EXPECT_EQ(ControllerCallbackWith1Parameter(7), 0u);
    // The largest uint32 shows that all 32 bits arrive unchanged.
    EXPECT_EQ(ControllerCallbackWith2Parameters(1, 0xffffffff), 0u);
    EXPECT_EQ(ControllerCallbackWith3Parameters(1, 2, 3), 0u);
    EXPECT_EQ(ControllerCallbackWith4Parameters(1, 2, 3, 4), 0u);
    EXPECT_EQ(ControllerCallbackWith5Parameters(1, 2, 3, 4, 5), 0u);
    EXPECT_EQ(ControllerCallbackWith6Parameters(1, 2, 3, 4, 5, 6), 0u);
    EXPECT_EQ(ControllerCallbackWith7Parameters(1, 2, 3, 4, 5, 6, 7), 0u);
    EXPECT_EQ(ControllerCallbackWith8Parameters(1, 2, 3, 4, 5, 6, 7, 8), 0u);
    EXPECT_EQ(ControllerCallbackWith9Parameters(1, 2, 3, 4, 5, 6, 7, 8, 9), 0u);
    EXPECT_TRUE(notices.calls.empty()) << "never delivered inline";
    tasks::MainEventQueue().dispatchPending();
    ASSERT_EQ(notices.calls.size(), 9u);
    EXPECT_EQ(notices.calls[0], (std::vector<uint32_t>{7}));
    EXPECT_EQ(notices.calls[1], (std::vector<uint32_t>{1, 0xffffffff}));
    // The call with n arguments is at index n - 1, and its last argument is n itself, so a dropped
    // or misplaced one shows.
    for (size_t n = 3; n <= 9; ++n) {
        ASSERT_EQ(notices.calls[n - 1].size(), n);
        EXPECT_EQ(notices.calls[n - 1].back(), n);
    }
}

TEST(CallbackEntryPoints, AddressesByArgumentCount) {
    std::set<void*> addresses;
    for (int n = 1; n <= kMaxCallbackParameters; ++n)
        addresses.insert(CallbackEntryPoint(n));
    // Nine different addresses for counts 1 to 9; a set would merge any two counts that shared a
    // function.
    EXPECT_EQ(addresses.size(), 9u);
    EXPECT_EQ(CallbackEntryPoint(1), reinterpret_cast<void*>(&ControllerCallbackWith1Parameter));
    EXPECT_EQ(CallbackEntryPoint(9), reinterpret_cast<void*>(&ControllerCallbackWith9Parameters));
    EXPECT_EQ(CallbackEntryPoint(0), nullptr);
    EXPECT_EQ(CallbackEntryPoint(10), nullptr);
}

TEST(CallbackEntryPoints, DroppedWhileTheGateIsShut) {
    CallbackNotices notices;
    // The queue is shared by the whole process, so the count is compared with what was there
    // before, not with 0.
    const size_t before = tasks::MainEventQueue().pendingCount();
    EXPECT_EQ(ControllerCallbackWith2Parameters(1, 2), 0u);
    EXPECT_EQ(tasks::MainEventQueue().pendingCount(), before);
    {
        OpenGate first;
        OpenGate second;
    } // the last close shuts it again
    ControllerCallbackWith1Parameter(3);
    tasks::MainEventQueue().dispatchPending();
    EXPECT_TRUE(notices.calls.empty());
}

TEST(CallbackEntryPoints, CallsFromAnotherThreadArriveInOrder) {
    CallbackNotices notices;
    constexpr uint32_t kCalls = 2000;
    {
        OpenGate gate;
        std::thread library([] {
            for (uint32_t i = 0; i < kCalls; ++i)
                ControllerCallbackWith2Parameters(0xabcd, i);
        });
        // Delivered while the library's thread still calls.
        while (notices.calls.size() < kCalls / 2)
            tasks::MainEventQueue().dispatchPending();
        // Joined while the gate is still open; if it closed first, the thread's remaining calls
        // would be dropped and the count would fall short of 2000.
        library.join();
    }
    // A call that came after the close is not posted.
    ControllerCallbackWith2Parameters(0xabcd, kCalls);
    // Delivers calls that were posted before the gate shut and still wait in the queue.
    tasks::MainEventQueue().dispatchPending();
    ASSERT_EQ(notices.calls.size(), kCalls);
    for (uint32_t i = 0; i < kCalls; ++i)
        ASSERT_EQ(notices.calls[i], (std::vector<uint32_t>{0xabcd, i}));
}

TEST(CallbackEntryPoints, ALibrarysOwnThreadCallsBackThroughTheQueue) {
    testsupport::TempDir temp;
    extlibtest::AddTestLibrary(temp.path());
    BundleLibraries libraries(temp.path());
    const Library* library = libraries.LoadByName("ExtlibTest").library;
    ASSERT_NE(library, nullptr);
    // The result starts at -1, so a call that never wrote it cannot pass for the 0 expected below.
    const auto call = [library](const char* function, std::vector<ForeignArgument> arguments) {
        int32_t result = -1;
        EXPECT_TRUE(CallReturningInt32(library->Symbol(function), arguments, result)) << function;
        return result;
    };
    using Kind = ForeignArgument::Kind;
    const auto entryPoint = int64_t(reinterpret_cast<uintptr_t>(CallbackEntryPoint(3)));
    CallbackNotices notices;
    OpenGate gate;
    // Has to come before the thread starts: the library keeps the address and the argument count,
    // and uses both for each call back.
    call("ExtlibTest_KeepCallback", {{Kind::Pointer, entryPoint}, {Kind::Int32, 3}});
    constexpr uint32_t kCalls = 500;
    EXPECT_EQ(call("ExtlibTest_CallFromThread", {{Kind::Int32, 7}, {Kind::Int32, kCalls}}), 0);
    // The calls come from another thread, so the loop has to wait for them; the deadline turns a
    // lost call into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notices.calls.size() < kCalls && std::chrono::steady_clock::now() < deadline)
        tasks::MainEventQueue().dispatchPending();
    // Joined before the ASSERT, which could leave the test early. The library holds the thread in
    // a static std::thread, and destroying one that is still joinable ends the process.
    call("ExtlibTest_JoinThread", {});
    ASSERT_EQ(notices.calls.size(), kCalls);
    // The tag 7, the running number, and 102, which the library adds as the third argument.
    for (uint32_t i = 0; i < kCalls; ++i)
        ASSERT_EQ(notices.calls[i], (std::vector<uint32_t>{7, i, 102}));
}

} // namespace
