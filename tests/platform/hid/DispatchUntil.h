#pragma once
// Dispatches the main event queue until `done` holds; false after 20 seconds. A HID device's
// reader is a thread of its own, so the tests wait on it, never on a clock they could step.
#include "tasks/EventQueue.h"

#include <chrono>
#include <thread>

namespace hidtest {

template <typename Done>
bool DispatchUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        platform::tasks::MainEventQueue().dispatchPending();
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace hidtest
