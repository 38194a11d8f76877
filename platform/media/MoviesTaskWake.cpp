#include "media/MoviesTaskWake.h"

#include <sys/eventfd.h>

#include <atomic>
#include <cstdint>

namespace platform::media {

namespace {

std::atomic<int> theDescriptor{-1};

} // namespace

void WakeMoviesTask() noexcept {
    const int descriptor = theDescriptor.load(std::memory_order_acquire);
    if (descriptor >= 0)
        eventfd_write(descriptor, 1); // a full counter (never reached) only means a wake is pending
}

int MoviesTaskWakeDescriptor() {
    static const int descriptor = [] {
        const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        theDescriptor.store(made, std::memory_order_release);
        return made;
    }();
    return descriptor;
}

void ClearMoviesTaskWake() noexcept {
    const int descriptor = theDescriptor.load(std::memory_order_acquire);
    eventfd_t pending = 0;
    if (descriptor >= 0)
        eventfd_read(descriptor, &pending); // nothing pending: EAGAIN, and nothing to clear
}

} // namespace platform::media
