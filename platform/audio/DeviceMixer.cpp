/*
 * Handles the control side of the mixer: preparing buffers, adding and removing voices, and
 * waiting for the audio thread. Voices are published through atomic slots, and the pass counter
 * tells a waiting thread when rendering has moved on.
 */
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/RenderPassWatcher.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::audio {

namespace {

std::atomic<RenderPassWatcher> theWatcher{nullptr};

} // namespace

void SetRenderPassWatcher(RenderPassWatcher watcher) {
    theWatcher.store(watcher, std::memory_order_release);
}

RenderPassWatcher TheRenderPassWatcher() noexcept {
    return theWatcher.load(std::memory_order_acquire);
}

DeviceMixer::DeviceMixer(int32_t channels, double sampleRate)
    : channels_(channels), sampleRate_(sampleRate), scratch_(size_t(channels) * kMaxRenderFrames),
      scratchPlanes_(size_t(channels)) {
    for (int32_t c = 0; c < channels; ++c)
        scratchPlanes_[size_t(c)] = scratch_.data() + size_t(c) * kMaxRenderFrames;
}

bool DeviceMixer::attach(RenderVoice* voice) {
    for (auto& slot : voices_) {
        RenderVoice* expected = nullptr;
        if (slot.compare_exchange_strong(expected, voice))
            return true;
    }
    return false;
}

// Every slot is searched, so a voice attached twice is removed from both. The slots must be
// emptied before the wait, or a new pass could still pick the voice up.
void DeviceMixer::detach(RenderVoice* voice) {
    for (auto& slot : voices_) {
        RenderVoice* expected = voice;
        slot.compare_exchange_strong(expected, nullptr);
    }
    waitForRenderPass();
}

void DeviceMixer::waitForRenderPass() const {
    // Sequentially consistent with the pass counter of render(): a pass that begins after
    // this load sees every store made before it.
    const uint64_t running = passes_.load();
    if ((running & 1) == 0)
        return;
    // Waits for any change, not for an even value: from 7, both 8 and 9 prove that pass over.
    while (passes_.load() == running)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

} // namespace platform::audio
