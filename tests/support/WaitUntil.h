#pragma once
// Waits, dispatching nothing, until `done` holds while a thread of the code under test does the
// work: false when it does not within `limit`.
#include <chrono>
#include <thread>

namespace testsupport {

template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
