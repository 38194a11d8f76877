/*
 * Hands out ids from an atomic 64-bit counter, so passing 2147483647 yields 0, not a wrapped id.
 */
#include "platform/audio/HandleTable.h"

#include <atomic>
#include <limits>

namespace platform {

int32_t NextHandleID() {
    static std::atomic<int64_t> next{1};
    const int64_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id > std::numeric_limits<int32_t>::max() ? 0 : int32_t(id);
}

} // namespace platform
