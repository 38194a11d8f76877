#pragma once
// What the onset tracker measures of each frame of some audio, frame after frame over its
// mono mix: the distance and the level a COnsetDistanceSource must give for it.
#include "Ambiro/beattracker/COnsetDistance.h"
#include "Ambiro/beattracker/COnsetTracking.h"

#include <algorithm>
#include <vector>

namespace onsettest {

struct FrameValues {
    std::vector<float> distances;
    std::vector<float> levels;
};

inline FrameValues MeasureFrames(const std::vector<std::vector<float>>& channels, int frameSize = 2048) {
    std::vector<const float*> planes;
    for (const auto& channel : channels)
        planes.push_back(channel.data());
    std::vector<float> mono(channels[0].size());
    COnsetTracking::MixToMono(planes.data(), int(planes.size()), 0, int(mono.size()), mono.data());
    COnsetDistance distance(frameSize);
    FrameValues values;
    constexpr int kHop = COnsetTracking::kHop;
    for (std::size_t at = 0; at + size_t(frameSize) <= mono.size(); at += kHop) {
        values.distances.push_back(distance.Next(mono.data() + at));
        const auto hop = mono.begin() + long(at);
        values.levels.push_back(std::max(0.0f, *std::max_element(hop, hop + kHop)));
    }
    return values;
}

} // namespace onsettest
