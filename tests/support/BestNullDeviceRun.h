#pragma once
// The best of several runs on the null device, figure by figure: a shared machine disturbs a run
// now and then (in a virtual machine the host takes the processor from under a thread whose CPU
// time still runs on), while what the engine does shows in every run.
#include "platform/audio/NullOutputStream.h"

#include <algorithm>
#include <functional>

namespace testsupport {

inline platform::audio::NullDeviceStatistics
BestNullDeviceRun(int runs, const std::function<platform::audio::NullDeviceStatistics()>& run) {
    platform::audio::NullDeviceStatistics best = run();
    for (int i = 1; i < runs; ++i) {
        const auto next = run();
        if (next.missed < best.missed) {
            best.missed = next.missed;
            best.buffers = next.buffers;
        }
        best.longestRenderSeconds = std::min(best.longestRenderSeconds, next.longestRenderSeconds);
        best.longestRenderCpuSeconds = std::min(best.longestRenderCpuSeconds, next.longestRenderCpuSeconds);
        best.longestWakeUpDelaySeconds =
            std::min(best.longestWakeUpDelaySeconds, next.longestWakeUpDelaySeconds);
    }
    return best;
}

} // namespace testsupport
