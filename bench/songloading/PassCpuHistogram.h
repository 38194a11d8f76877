#pragma once
// Every render pass's CPU time, counted in a histogram through the render pass watcher, so that
// a window of passes can be read as a distribution: a high percentile says what the passes cost
// (a load that made each pass do more would move it), where the window's worst pass is often
// decided by one rare moment of a busy machine.
#include "platform/audio/RenderPassWatcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <time.h>

namespace passcpu {

constexpr double kBinSeconds = 5e-6;
constexpr size_t kBins = 2400; // 12 ms; a longer pass counts in the last bin

using Counts = std::array<uint64_t, kBins>;

namespace detail {

inline std::array<std::atomic<uint64_t>, kBins> counts{};
inline double begun = 0; // written by the rendering thread only

inline double ThreadCpuSeconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The watcher: on the rendering thread, no lock and no allocation.
inline void Watch(bool begins) noexcept {
    if (begins) {
        begun = ThreadCpuSeconds();
        return;
    }
    const auto bin = size_t(std::max(0.0, ThreadCpuSeconds() - begun) / kBinSeconds);
    counts[std::min(bin, kBins - 1)].fetch_add(1, std::memory_order_relaxed);
}

} // namespace detail

// Counts every pass of every device from now on, until Stop.
inline void Start() {
    platform::audio::SetRenderPassWatcher(&detail::Watch);
}
inline void Stop() {
    platform::audio::SetRenderPassWatcher(nullptr);
}

// The passes counted so far: a window's are the difference of two.
inline Counts Now() {
    Counts now{};
    for (size_t i = 0; i < kBins; ++i)
        now[i] = detail::counts[i].load(std::memory_order_relaxed);
    return now;
}

// The CPU time, in seconds, that the fraction `q` of the passes counted between `from` and `to`
// took at most (the upper edge of its bin).
inline double Percentile(const Counts& from, const Counts& to, double q) {
    uint64_t total = 0;
    for (size_t i = 0; i < kBins; ++i)
        total += to[i] - from[i];
    uint64_t seen = 0;
    for (size_t i = 0; i < kBins; ++i) {
        seen += to[i] - from[i];
        if (double(seen) >= q * double(total))
            return double(i + 1) * kBinSeconds;
    }
    return double(kBins) * kBinSeconds;
}

} // namespace passcpu
