#pragma once
// The real-time guard of the engine's tests. Linked into a test executable (guard.cmake), it
// watches every device render pass: an allocation or free (malloc, calloc, realloc, aligned
// allocation, operator new and delete), a mutex lock, a condition-variable wait or a sleep
// made on the rendering thread while the pass runs, by our code or any library it calls,
// fails the running test with the call's stack. The rest of the process is not watched.
//
// In sanitizer builds it sees allocations through the sanitizers' malloc and free hooks;
// elsewhere it replaces malloc and friends (they pass on to the C library's). Locks, waits
// and sleeps it replaces (they pass on to the next definition: the sanitizer's interceptor or
// the C library's).
#include "support/Sanitizers.h"

#include <cstdint>

// Under ThreadSanitizer locks, waits and sleeps are left alone: its suppressions of calls made
// by uninstrumented libraries would no longer apply to calls passed on by the guard.
#if QUENDAL_TSAN
#define QUENDAL_GUARD_WATCHES_LOCKS 0
#else
#define QUENDAL_GUARD_WATCHES_LOCKS 1
#endif

namespace rtguard {

// Watches the calling thread as though a render pass ran while this lives: for tests that
// call a render function directly (an EQ's process, a stretcher). Reports on destruction.
class RealTimeScope {
public:
    RealTimeScope();
    ~RealTimeScope();
    RealTimeScope(const RealTimeScope&) = delete;
    RealTimeScope& operator=(const RealTimeScope&) = delete;
};

// Breaches seen since the process started, counted on every thread (reported or not).
int64_t BreachCount();

} // namespace rtguard
