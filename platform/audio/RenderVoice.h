#pragma once
// What a device's mixer pulls: anything that adds its sound into the device's channels.
// The movie layer's players are voices; the mixer knows nothing else of them.
#include <cstdint>

namespace platform::audio {

// One render pass of a device: the same for every voice the mixer pulls in that pass.
struct RenderPass {
    uint64_t number = 0;         // counts the device's passes from 1
    int32_t frames = 0;          // frames to add, 1 to DeviceMixer::kMaxRenderFrames
    int32_t channels = 0;        // the device's channels
    double sampleRate = 0;       // the device's frames per second
    const void* mixer = nullptr; // identifies the device, so voices can tell passes of the same device apart
    // The first pass of what the device asked for at once: a longer request is rendered in
    // several passes, one after the other.
    bool startsRequest = true;
};

class RenderVoice {
public:
    virtual ~RenderVoice() = default;
    // Audio thread. Adds pass.frames frames into channels[0 .. pass.channels - 1] (planar,
    // already holding the other voices' sum). Must take no lock, allocate nothing, make no
    // system call and throw nothing.
    virtual void renderAdd(const RenderPass& pass, float* const* channels) noexcept = 0;
    // Audio thread. Within a pass the mixer pulls every voice of a lower rank before any of a
    // higher one (0 to kMaxRenderRank): a voice that follows another, and may take its sound,
    // ranks above it.
    virtual int32_t renderRank() const noexcept { return 0; }

    static constexpr int32_t kMaxRenderRank = 8;
};

} // namespace platform::audio
