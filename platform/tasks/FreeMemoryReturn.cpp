#include "tasks/FreeMemoryReturn.h"

#include <malloc.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace platform::tasks {

void ReturnFreeMemory() noexcept {
    malloc_trim(0);
}

void StartReturningFreeMemory(std::chrono::milliseconds period) {
    static std::once_flag started;
    std::call_once(started, [period] {
        try {
            std::thread([period] {
                pthread_setname_np(pthread_self(), "free-memory");
                for (;;) {
                    std::this_thread::sleep_for(period);
                    ReturnFreeMemory();
                }
            }).detach();
        } catch (const std::system_error&) {
            // Without the thread the program runs as before, holding what the allocator keeps.
        }
    });
}

} // namespace platform::tasks
