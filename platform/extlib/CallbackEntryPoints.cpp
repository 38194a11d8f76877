/*
 * Gives native libraries plain C functions to call back, and turns each call into an event on the
 * main queue. Every entry point passes its arguments to Deliver, which posts them with their count
 * if a gate is open; the receiver unpacks them with CallbackArguments. The two atomic counters are
 * shared by all threads: one holds the open gates, the other the calls inside Deliver. Each
 * OpenCallbackGate needs one matching CloseCallbackGate, as the gates are counted.
 */
#include "extlib/CallbackEntryPoints.h"

#include "fourcc/FourCC.h"
#include "tasks/EventQueue.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <thread>

namespace platform::extlib {

const uint32_t kCallbackEventClass = FourCC("XLib");
const uint32_t kCallbackEventKind = FourCC("call");

namespace {

constexpr uint32_t kCountParameter = FourCC("argc");
// The parameter names of the arguments 1 to 9.
constexpr std::array<uint32_t, kMaxCallbackParameters> kArgumentParameters = {
    FourCC("arg1"), FourCC("arg2"), FourCC("arg3"), FourCC("arg4"), FourCC("arg5"),
    FourCC("arg6"), FourCC("arg7"), FourCC("arg8"), FourCC("arg9"),
};

// Static storage with constant initialisation: valid for a library thread calling at any time.
std::atomic<int> openGates{0};
// Calls now inside Deliver, counted whether or not a gate is open.
std::atomic<int> callsPosting{0};

uint32_t Deliver(std::initializer_list<uint32_t> arguments) noexcept {
    // Counted before the gate is read. In the other order, a thread could see the gate open, and
    // the closer could find the count at 0 before that thread had posted.
    callsPosting.fetch_add(1);
    if (openGates.load() > 0) {
        try {
            tasks::Event notice(kCallbackEventClass, kCallbackEventKind);
            notice.setInt32(kCountParameter, int32_t(arguments.size()));
            size_t index = 0;
            for (const uint32_t argument : arguments)
                notice.setInt64(kArgumentParameters[index++], int64_t(argument));
            tasks::MainEventQueue().post(std::move(notice));
        } catch (...) {
            // Out of memory: the call is dropped, the library's thread goes on.
        }
    }
    // Reached on every path, since the catch swallows whatever the post throws; a missed decrement
    // would leave CloseCallbackGate waiting forever.
    callsPosting.fetch_sub(1);
    // The library gets 0 whether the call was posted, dropped or met a closed gate.
    return 0;
}

} // namespace

// The address of the entry point taking that many parameters, or null outside 1 to
// kMaxCallbackParameters. The table starts at one parameter, so a count of 3 reads index 2.
void* CallbackEntryPoint(int parameterCount) {
    static const std::array<void*, kMaxCallbackParameters> entryPoints = {
        reinterpret_cast<void*>(&ControllerCallbackWith1Parameter),
        reinterpret_cast<void*>(&ControllerCallbackWith2Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith3Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith4Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith5Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith6Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith7Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith8Parameters),
        reinterpret_cast<void*>(&ControllerCallbackWith9Parameters),
    };
    if (parameterCount < 1 || parameterCount > kMaxCallbackParameters)
        return nullptr;
    return entryPoints[size_t(parameterCount - 1)];
}

// Reverses the packing done in Deliver. The count starts at 0, so a notice that sets none yields
// an empty list, and the loop bound keeps a larger count from running past the name table.
std::vector<uint32_t> CallbackArguments(const tasks::Event& notice) {
    int32_t count = 0;
    notice.getInt32(kCountParameter, &count);
    std::vector<uint32_t> arguments;
    for (int32_t k = 0; k < count && k < kMaxCallbackParameters; ++k) {
        int64_t argument = 0;
        notice.getInt64(kArgumentParameters[size_t(k)], &argument);
        // Arguments were widened from unsigned 32 bits, so narrowing restores them exactly:
        // 0xFFFFFFFF travels as 4294967295, not as -1.
        arguments.push_back(uint32_t(argument));
    }
    return arguments;
}

// Gates nest: calls are posted as long as at least one is open.
void OpenCallbackGate() {
    openGates.fetch_add(1);
}

// Only the closer that takes the count from 1 to 0 waits; with two gates open, the first close
// returns at once and posting goes on.
void CloseCallbackGate() {
    // A caller that saw the gate open before this is counted in callsPosting (both sequentially
    // consistent), so once the count is 0 no post is in progress and none can start.
    if (openGates.fetch_sub(1) == 1)
        while (callsPosting.load() != 0)
            std::this_thread::yield();
}

} // namespace platform::extlib

extern "C" {

// There is one function per parameter count because a C caller passes a fixed number of arguments
// and does not say how many. They are noexcept, so no exception can unwind into the calling
// library.
uint32_t ControllerCallbackWith1Parameter(uint32_t a1) noexcept {
    return platform::extlib::Deliver({a1});
}
uint32_t ControllerCallbackWith2Parameters(uint32_t a1, uint32_t a2) noexcept {
    return platform::extlib::Deliver({a1, a2});
}
uint32_t ControllerCallbackWith3Parameters(uint32_t a1, uint32_t a2, uint32_t a3) noexcept {
    return platform::extlib::Deliver({a1, a2, a3});
}
uint32_t ControllerCallbackWith4Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4});
}
uint32_t ControllerCallbackWith5Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                           uint32_t a5) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4, a5});
}
uint32_t ControllerCallbackWith6Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                           uint32_t a6) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4, a5, a6});
}
uint32_t ControllerCallbackWith7Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                           uint32_t a6, uint32_t a7) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4, a5, a6, a7});
}
uint32_t ControllerCallbackWith8Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                           uint32_t a6, uint32_t a7, uint32_t a8) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4, a5, a6, a7, a8});
}
uint32_t ControllerCallbackWith9Parameters(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                           uint32_t a6, uint32_t a7, uint32_t a8, uint32_t a9) noexcept {
    return platform::extlib::Deliver({a1, a2, a3, a4, a5, a6, a7, a8, a9});
}
}
