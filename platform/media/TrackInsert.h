#pragma once
// A track insert: a processor put into a sound track's signal path (the EQ), as three
// callbacks and the user data they receive. It runs on the track's own channels at the
// device's sample rate, after the rate change and before metering and volume.
#include <cstdint>

namespace platform::media {

struct TrackInsert {
    void* userData = nullptr; // identifies the insert; passed to every callback
    // Called once before the first buffer (on the registering thread): the sample rate in Hz
    // and the most frames a buffer will hold; writes its latency and tail in seconds.
    int32_t (*reset)(void* userData, double sampleRateHz, uint32_t maxFrames, double* latencySeconds,
                     double* tailSeconds) = nullptr;
    // Audio thread, every buffer the track plays: `frames` frames of `channels` planes;
    // out may alias in. Must take no lock and allocate nothing.
    int32_t (*process)(void* userData, uint32_t frames, uint32_t channels, const float* const* in,
                       float* const* out) = nullptr;
    // Called once when the insert is removed or its movie goes, after its last process.
    int32_t (*finalize)(void* userData) = nullptr;
};

} // namespace platform::media
