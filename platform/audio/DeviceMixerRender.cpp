// The render path of a device's mixer: runs on the audio thread. No lock, no allocation,
// no system call, no exception.
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/RenderPassWatcher.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::audio {

namespace {

// Clamped into [-1, 1]; NaN (a faulty voice) becomes silence instead of a full-scale click.
inline float Clamp(float x) {
    return x == x ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
}

} // namespace

void DeviceMixer::renderPass(float* const* out, int32_t frames, bool startsRequest) noexcept {
    const uint64_t begun = passes_.fetch_add(1) + 1; // odd: a pass runs
    const RenderPassWatcher watcher = TheRenderPassWatcher();
    if (watcher)
        watcher(true);
    for (int32_t c = 0; c < channels_; ++c)
        std::fill(out[c], out[c] + frames, 0.0f);
    const RenderPass pass{begun / 2 + 1, frames, channels_, sampleRate_, this, startsRequest};
    // Rank 0 at once; the others noted with the rank they had then, so that a voice whose
    // rank changes meanwhile still plays exactly once.
    std::array<RenderVoice*, kMaxVoices> later{};
    std::array<int32_t, kMaxVoices> ranks{};
    int32_t laterCount = 0, highest = 0;
    for (auto& slot : voices_) {
        RenderVoice* voice = slot.load();
        if (!voice)
            continue;
        const int32_t rank = std::clamp(voice->renderRank(), 0, RenderVoice::kMaxRenderRank);
        if (rank == 0) {
            voice->renderAdd(pass, out);
            continue;
        }
        later[size_t(laterCount)] = voice;
        ranks[size_t(laterCount++)] = rank;
        highest = std::max(highest, rank);
    }
    for (int32_t rank = 1; rank <= highest; ++rank)
        for (int32_t i = 0; i < laterCount; ++i)
            if (ranks[size_t(i)] == rank)
                later[size_t(i)]->renderAdd(pass, out);
    if (watcher)
        watcher(false);
    passes_.fetch_add(1);
}

void DeviceMixer::render(float* const* out, int32_t frames) noexcept {
    float* pieces[DeviceRegistry::kMaxOutputChannels];
    for (int32_t done = 0; done < frames;) {
        const int32_t count = std::min(frames - done, kMaxRenderFrames);
        const int32_t planes = std::min(channels_, DeviceRegistry::kMaxOutputChannels);
        for (int32_t c = 0; c < planes; ++c)
            pieces[c] = out[c] + done;
        renderPass(pieces, count, done == 0);
        for (int32_t c = 0; c < planes; ++c)
            std::transform(pieces[c], pieces[c] + count, pieces[c], Clamp);
        done += count;
    }
}

void DeviceMixer::renderInterleaved(float* out, int32_t frames) noexcept {
    for (int32_t done = 0; done < frames;) {
        const int32_t count = std::min(frames - done, kMaxRenderFrames);
        renderPass(scratchPlanes_.data(), count, done == 0);
        float* target = out + size_t(done) * size_t(channels_);
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < channels_; ++c)
                *target++ = Clamp(scratchPlanes_[size_t(c)][i]);
        done += count;
    }
}

} // namespace platform::audio
