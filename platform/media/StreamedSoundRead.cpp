// Part of the render path: no lock, no allocation.
#include "media/StreamedSound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::media {

namespace {
std::atomic<uint64_t> theMissedBlocks{0};
// A read within this many frames of a reader's last one is that reader going on.
constexpr int64_t kSameReaderFrames = 4 * StreamedSound::kBlockFrames;
} // namespace

uint64_t StreamedSound::MissedBlocksOfAll() {
    return theMissedBlocks.load(std::memory_order_relaxed);
}

float* StreamedSound::slotPlane(int32_t slot, int32_t channel) const {
    return pool_.get() + (size_t(slot) * size_t(channels_) + size_t(channel)) * size_t(kBlockFrames);
}

void StreamedSound::follow(int64_t first, bool jump, bool waits) const noexcept {
    const uint64_t tick = ticks_.fetch_add(1, std::memory_order_relaxed) + 1;
    Reader* oldest = &readers_[0];
    for (auto& reader : readers_) {
        const int64_t last = reader.frame.load(std::memory_order_relaxed);
        if (last >= 0 && std::abs(first - last) <= kSameReaderFrames) {
            if (first != last && !jump)
                reader.direction.store(first > last ? 1 : -1, std::memory_order_relaxed);
            reader.frame.store(first, std::memory_order_relaxed);
            reader.tick.store(tick, std::memory_order_relaxed);
            reader.waits.store(waits, std::memory_order_relaxed);
            return;
        }
        if (reader.tick.load(std::memory_order_relaxed) < oldest->tick.load(std::memory_order_relaxed))
            oldest = &reader;
    }
    // A new reader, or one that jumped: it takes the place of the one read longest ago.
    oldest->direction.store(1, std::memory_order_relaxed);
    oldest->frame.store(first, std::memory_order_relaxed);
    oldest->tick.store(tick, std::memory_order_relaxed);
    oldest->waits.store(waits, std::memory_order_relaxed);
}

bool StreamedSound::copyBlock(int64_t block, int64_t from, int64_t count, int32_t channels, float* const* out,
                              int64_t offset) const noexcept {
    auto& entry = table_[size_t(block)];
    const int32_t slot = entry.load();
    if (slot < 0)
        return false;
    // Pinned, then checked again: the worker takes a block out of the table before it waits
    // for the pins to go, so a slot still in the table is not being rewritten.
    Slot& pinned = slots_[size_t(slot)];
    pinned.pins.fetch_add(1);
    const bool still = entry.load() == slot;
    if (still) {
        const int64_t at = from - block * kBlockFrames;
        for (int32_t c = 0; c < channels; ++c) {
            float* target = out[c] + offset;
            if (c < channels_)
                std::memcpy(target, slotPlane(slot, c) + at, size_t(count) * sizeof(float));
            else
                std::fill(target, target + count, 0.0f);
        }
        pinned.lastRead.store(ticks_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    pinned.pins.fetch_sub(1, std::memory_order_release);
    return still;
}

int64_t StreamedSound::runAt(int64_t at, int64_t left) const noexcept {
    if (at < 0)
        return std::min(left, -at);
    if (at >= frames_)
        return left;
    return std::min({left, (at / kBlockFrames + 1) * kBlockFrames - at, frames_ - at});
}

void StreamedSound::read(int64_t first, int64_t count, int32_t channels, float* const* out) const noexcept {
    if (count <= 0)
        return;
    follow(first, false, false);
    for (int64_t done = 0; done < count;) {
        const int64_t at = first + done;
        const int64_t block = at >= 0 ? at / kBlockFrames : -1;
        const int64_t run = runAt(at, count - done);
        const bool inside = at >= 0 && at < frames_;
        if (!inside || !copyBlock(block, at, run, channels, out, done)) {
            for (int32_t c = 0; c < channels; ++c)
                std::fill(out[c] + done, out[c] + done + run, 0.0f);
            if (inside) {
                missed_.fetch_add(1, std::memory_order_relaxed);
                theMissedBlocks.fetch_add(1, std::memory_order_relaxed);
            }
        }
        done += run;
    }
}

} // namespace platform::media
