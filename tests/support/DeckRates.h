#pragma once
// For benchmarks: decks whose rates move every device buffer, as a tempo slider and pitch bend
// do, rendered on the virtual device. Header only: the benchmarks that use it link the
// platform library, the tests' support library does not.
#include "media/MoviePlayback.h"
#include "platform/audio/DeviceOutputs.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// The rate of deck `deck` for device buffer `buffer`: around normal speed (0.92 to 1.08).
inline double DeckRate(int deck, int buffer) {
    return 1.0 + 0.08 * std::sin(0.01 * buffer + 1.7 * deck + 0.3);
}

// A rate as the movie calls take it: 16.16 fixed point.
inline int32_t FixedRate(double rate) {
    return int32_t(rate * 65536.0);
}

// Sets each master's rate for device buffer `buffer`; deck d is masters[d].
inline void SetDeckRates(const std::vector<int32_t>& masters, int buffer) {
    for (size_t d = 0; d < masters.size(); ++d)
        platform::media::SetMovieRate(masters[d], FixedRate(DeckRate(int(d), buffer)));
}

// Seconds it takes to render `seconds` of the virtual device (stereo at `sampleRate` Hz) in
// buffers of `bufferFrames`, the masters' rates set before each buffer, and `beforeBuffer`
// (when given) called with the buffer's number before it.
inline double RenderDecks(const std::vector<int32_t>& masters, double seconds, int sampleRate,
                          int bufferFrames, const std::function<void(int)>& beforeBuffer = {}) {
    std::vector<float> left(static_cast<size_t>(bufferFrames)), right(static_cast<size_t>(bufferFrames));
    float* planes[] = {left.data(), right.data()};
    const int buffers = int(seconds * sampleRate / bufferFrames);
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < buffers; ++b) {
        SetDeckRates(masters, b);
        if (beforeBuffer)
            beforeBuffer(b);
        platform::audio::DeviceOutputs::RenderVirtualDevice(bufferFrames, 2, planes);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace testsupport
