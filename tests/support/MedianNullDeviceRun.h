#pragma once
// The median of several runs on the null device, figure by figure: a shared machine disturbs a run
// now and then (in a virtual machine the host takes the processor from under a thread whose CPU
// time still runs on), and the median leaves such a run out, where the best of the runs would also
// hide what the engine does in most of them.
#include "platform/audio/NullOutputStream.h"
#include "support/Medians.h"

#include <cmath>
#include <vector>

namespace testsupport {

inline platform::audio::NullDeviceStatistics
MedianNullDeviceRun(const std::vector<platform::audio::NullDeviceStatistics>& runs) {
    const auto median = [&runs](auto figure) {
        std::vector<double> values;
        for (const auto& run : runs)
            values.push_back(double(figure(run)));
        return Median(values);
    };
    platform::audio::NullDeviceStatistics middle;
    middle.buffers = uint64_t(std::lround(median([](const auto& run) { return run.buffers; })));
    middle.missed = uint64_t(std::lround(median([](const auto& run) { return run.missed; })));
    middle.longestRenderSeconds = median([](const auto& run) { return run.longestRenderSeconds; });
    middle.longestRenderCpuSeconds = median([](const auto& run) { return run.longestRenderCpuSeconds; });
    middle.longestWakeUpDelaySeconds = median([](const auto& run) { return run.longestWakeUpDelaySeconds; });
    return middle;
}

} // namespace testsupport
