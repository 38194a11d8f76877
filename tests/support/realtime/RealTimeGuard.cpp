// The real-time guard: definitions that replace the C library's for the whole test executable,
// and the render-pass watcher that arms them on the rendering thread. Everything that runs
// inside a replaced call works on thread-local fixed storage: it must itself allocate nothing
// and lock nothing.
#include "support/realtime/RealTimeGuard.h"

#include "platform/audio/RenderPassWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <string>
#include <time.h>
#include <unistd.h>

#if QUENDAL_ASAN || QUENDAL_TSAN
#define QUENDAL_GUARD_SANITIZER_HOOKS 1
// The sanitizers' runtime calls these on every allocation and free of the program's own
// (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#else
#define QUENDAL_GUARD_SANITIZER_HOOKS 0
#endif

namespace rtguard {

namespace {

constexpr int kMaxFrames = 48; // stack frames kept of the first breach of a pass

// The calling thread's watch. Thread-local storage of the executable itself: reading it
// allocates nothing, even on a thread's first access.
struct Watch {
    int depth = 0;       // > 0 while a render pass (or a RealTimeScope) runs on this thread
    bool inside = false; // inside the guard's own bookkeeping: calls made there are not breaches
    int breaches = 0;    // in the current watch
    const char* firstCall = nullptr;
    void* frames[kMaxFrames] = {};
    int frameCount = 0;
};
thread_local Watch theWatch;
std::atomic<int64_t> theBreachCount{0};

void Breach(const char* call) noexcept {
    Watch& watch = theWatch;
    if (watch.depth == 0 || watch.inside)
        return;
    watch.inside = true;
    theBreachCount.fetch_add(1, std::memory_order_relaxed);
    if (watch.breaches++ == 0) {
        watch.firstCall = call;
        watch.frameCount = backtrace(watch.frames, kMaxFrames);
    }
    watch.inside = false;
}

void Begin() noexcept {
    Watch& watch = theWatch;
    if (watch.depth++ == 0)
        watch.breaches = 0;
}

// Ends a watch; the first breach seen in it fails the running test, with its stack.
void End() noexcept {
    Watch& watch = theWatch;
    if (--watch.depth > 0 || watch.breaches == 0)
        return;
    const int breaches = watch.breaches;
    watch.breaches = 0;
    std::string stack;
    char** symbols = backtrace_symbols(watch.frames, watch.frameCount);
    for (int i = 0; i < watch.frameCount; ++i)
        stack += std::string("  ") + (symbols ? symbols[i] : "?") + "\n";
    std::free(symbols);
    ADD_FAILURE() << "real-time breach in a render pass: " << watch.firstCall << " (" << breaches
                  << " in this pass; the first one's stack follows)\n"
                  << stack;
}

void OnRenderPass(bool begins) noexcept {
    if (begins)
        Begin();
    else
        End();
}

#if QUENDAL_GUARD_SANITIZER_HOOKS
void OnMalloc(const volatile void*, size_t) {
    Breach("allocation");
}
void OnFree(const volatile void* pointer) {
    if (pointer)
        Breach("free");
}
#endif

// Installed before main: the watcher, and the first backtrace (it loads the unwinder, which
// allocates) done here rather than inside a pass.
struct Install {
    Install() {
        void* frames[2];
        backtrace(frames, 2);
#if QUENDAL_GUARD_SANITIZER_HOOKS
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
        platform::audio::SetRenderPassWatcher(OnRenderPass);
    }
} theInstall;

// The next definition of a replaced call: a sanitizer's interceptor or the C library's. The
// condition-variable calls have an older version beside the current one, and a plain lookup
// finds the older: they are looked up by their current version.
template <typename F>
F Next(const char* name, std::atomic<F>& cache) {
    F next = cache.load(std::memory_order_acquire);
    if (!next) {
        void* found =
            std::strncmp(name, "pthread_cond_", 13) == 0 ? dlvsym(RTLD_NEXT, name, "GLIBC_2.3.2") : nullptr;
        next = reinterpret_cast<F>(found ? found : dlsym(RTLD_NEXT, name));
        cache.store(next, std::memory_order_release);
    }
    return next;
}

} // namespace

RealTimeScope::RealTimeScope() {
    Begin();
}

RealTimeScope::~RealTimeScope() {
    End();
}

int64_t BreachCount() {
    return theBreachCount.load(std::memory_order_relaxed);
}

} // namespace rtguard

using rtguard::Breach;

// Defines `name` to report a breach and pass on to the next definition. `throws` is noexcept or
// nothing, as the C library declares `name`: the waits and sleeps are cancellation points, which
// it declares without noexcept, and Clang rejects a definition that differs from the declaration.
#define QUENDAL_GUARD_FORWARD(result, name, params, args, what, throws)                                      \
    extern "C" result name params throws {                                                                   \
        static std::atomic<result(*) params> next{nullptr};                                                  \
        Breach(what);                                                                                        \
        return rtguard::Next(#name, next) args;                                                              \
    }

#if QUENDAL_GUARD_WATCHES_LOCKS
QUENDAL_GUARD_FORWARD(int, pthread_mutex_lock, (pthread_mutex_t * mutex), (mutex), "mutex lock", noexcept)
QUENDAL_GUARD_FORWARD(int, pthread_mutex_timedlock, (pthread_mutex_t * mutex, const struct timespec* until),
                      (mutex, until), "mutex lock", noexcept)
QUENDAL_GUARD_FORWARD(int, pthread_rwlock_rdlock, (pthread_rwlock_t * lock), (lock), "read lock", noexcept)
QUENDAL_GUARD_FORWARD(int, pthread_rwlock_wrlock, (pthread_rwlock_t * lock), (lock), "write lock", noexcept)
QUENDAL_GUARD_FORWARD(int, pthread_cond_wait, (pthread_cond_t * cond, pthread_mutex_t* mutex), (cond, mutex),
                      "condition wait", )
QUENDAL_GUARD_FORWARD(int, pthread_cond_timedwait,
                      (pthread_cond_t * cond, pthread_mutex_t* mutex, const struct timespec* until),
                      (cond, mutex, until), "condition wait", )
QUENDAL_GUARD_FORWARD(int, pthread_cond_clockwait,
                      (pthread_cond_t * cond, pthread_mutex_t* mutex, clockid_t clock,
                       const struct timespec* until),
                      (cond, mutex, clock, until), "condition wait", )
QUENDAL_GUARD_FORWARD(int, nanosleep, (const struct timespec* duration, struct timespec* left),
                      (duration, left), "sleep", )
QUENDAL_GUARD_FORWARD(int, clock_nanosleep,
                      (clockid_t clock, int flags, const struct timespec* duration, struct timespec* left),
                      (clock, flags, duration, left), "sleep", )
QUENDAL_GUARD_FORWARD(int, usleep, (useconds_t microseconds), (microseconds), "sleep", )
#endif

#if !QUENDAL_GUARD_SANITIZER_HOOKS
// The C library's allocator under its own names: no lookup needed, so no allocation while
// the replacements are being resolved.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size) noexcept {
    Breach("allocation");
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    Breach("allocation");
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    Breach("allocation");
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    if (pointer)
        Breach("free");
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) noexcept {
    Breach("allocation");
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Breach("allocation");
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    Breach("allocation");
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(size_t size) noexcept {
    Breach("allocation");
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
    Breach("allocation");
    return __libc_pvalloc(size);
}
}
#endif
