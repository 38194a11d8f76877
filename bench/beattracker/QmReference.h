#pragma once
// The reference tempo: the Queen Mary DSP library's complex spectral-difference detection
// function and its TempoTrackV2, run as its beat-tracking plug-in runs them.
#include <vector>

namespace bench {

// Beats per minute from the median interval of the reference's beats; 0 without two beats.
float ReferenceBpm(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace bench
