#include "media/SoundFill.h"

#include "media/StreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::media {

SoundFill::SoundFill(ContainerData data, int streamIndex, int32_t channels, int64_t frames)
    : data_(std::move(data)), streamIndex_(streamIndex), channels_(channels), frames_(frames),
      chunks_(size_t((frames + kChunkFrames - 1) / kChunkFrames)), planes_(size_t(channels)) {}

SoundFill::~SoundFill() = default;

// The holds have a lock of their own: the last one going stops a chunk being decoded
// under the other.
void SoundFill::attach(const std::atomic<bool>* cancel) {
    std::lock_guard guard(holdsLock_);
    holds_.push_back(cancel);
    unwanted_.store(false, std::memory_order_relaxed);
}

void SoundFill::detach(const std::atomic<bool>* cancel) {
    std::lock_guard guard(holdsLock_);
    holds_.erase(std::find(holds_.begin(), holds_.end(), cancel));
    unwanted_.store(holds_.empty(), std::memory_order_relaxed);
}

bool SoundFill::wanted() const {
    std::lock_guard guard(holdsLock_);
    return std::any_of(holds_.begin(), holds_.end(), [](const std::atomic<bool>* cancel) {
        return !cancel->load(std::memory_order_relaxed);
    });
}

float* SoundFill::chunkPlane(int64_t chunk, int32_t channel) const {
    return chunks_[size_t(chunk)].get() + size_t(channel) * size_t(kChunkFrames);
}

bool SoundFill::fillTo(int64_t end) {
    // One chunk per turn of the lock, so that readers of what is already there wait no
    // longer than one chunk's decode.
    while (filled_.load(std::memory_order_acquire) < end) {
        std::lock_guard guard(lock_);
        const int64_t at = filled_.load(std::memory_order_relaxed);
        if (at >= end)
            break;
        if (failed_ || !wanted())
            return false;
        if (!decoder_ &&
            StreamDecoder::OpenFromStart(data_, streamIndex_, frames_, unwanted_, &decoder_) != 0) {
            failed_ = !unwanted_.load();
            return false;
        }
        const int64_t chunk = at / kChunkFrames;
        try {
            chunks_[size_t(chunk)] =
                std::make_unique_for_overwrite<float[]>(size_t(channels_) * size_t(kChunkFrames));
        } catch (const std::bad_alloc&) {
            failed_ = true;
            return false;
        }
        for (int32_t c = 0; c < channels_; ++c)
            planes_[size_t(c)] = chunkPlane(chunk, c);
        const int64_t count = std::min(kChunkFrames, frames_ - at);
        if (!decoder_->decode(at, count, planes_.data(), unwanted_)) {
            failed_ = !unwanted_.load(); // else a later hold decodes that chunk again
            return false;
        }
        filled_.store(at + count, std::memory_order_release);
    }
    return true;
}

bool SoundFill::read(int64_t first, int64_t count, int32_t channels, float* const* out) {
    if (!fillTo(first + count))
        return false;
    for (int64_t done = 0; done < count;) {
        const int64_t at = first + done;
        const int64_t chunk = at / kChunkFrames;
        const int64_t offset = at - chunk * kChunkFrames;
        const int64_t run = std::min(count - done, kChunkFrames - offset);
        for (int32_t c = 0; c < channels; ++c) {
            float* target = out[c] + done;
            if (c < channels_)
                std::memcpy(target, chunkPlane(chunk, c) + offset, size_t(run) * sizeof(float));
            else
                std::fill(target, target + run, 0.0f);
        }
        done += run;
    }
    return true;
}

} // namespace platform::media
