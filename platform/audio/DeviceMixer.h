#pragma once
// The mixer of one open device: every voice bound to the device is pulled once per render
// pass and summed into the device's channels; the sum is clamped to [-1, 1].
//
// Threads: attach, detach and waitForRenderPass on any thread but the one rendering; render
// on the device's audio thread (one thread at a time). Voices sit in a fixed table of atomic
// slots, so the render path takes no lock and allocates nothing; detach waits out the render
// pass in progress, so a voice is never used after detach returns.
#include "platform/audio/RenderVoice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::audio {

class DeviceMixer {
public:
    static constexpr int32_t kMaxVoices = 64;
    static constexpr int32_t kMaxRenderFrames = 1024; // longer requests are rendered in pieces

    DeviceMixer(int32_t channels, double sampleRate);
    DeviceMixer(const DeviceMixer&) = delete;
    DeviceMixer& operator=(const DeviceMixer&) = delete;

    int32_t channels() const { return channels_; }
    double sampleRate() const { return sampleRate_; }

    // false when every slot is taken.
    bool attach(RenderVoice* voice);
    // Returns once no render pass can still reach the voice.
    void detach(RenderVoice* voice);
    // Returns once the render pass running at the call (if any) has ended: after it, every
    // change published before the call is seen by the audio thread.
    void waitForRenderPass() const;

    // Audio thread. `frames` frames into `channels` planes (the device's channel count).
    void render(float* const* out, int32_t frames) noexcept;
    // Audio thread. The same, interleaved, as sound systems take it.
    void renderInterleaved(float* out, int32_t frames) noexcept;

private:
    void renderPass(float* const* out, int32_t frames, bool startsRequest) noexcept;

    int32_t channels_;
    double sampleRate_;
    std::array<std::atomic<RenderVoice*>, kMaxVoices> voices_{};
    std::atomic<uint64_t> passes_{0}; // odd while a pass runs
    std::vector<float> scratch_;      // channels x kMaxRenderFrames, for interleaved output
    std::vector<float*> scratchPlanes_;
};

} // namespace platform::audio
