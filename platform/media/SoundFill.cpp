#include "media/SoundFill.h"

#include "media/BackgroundRelease.h"
#include "media/StreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace platform::media {

SoundFill::SoundFill(ContainerData data, int streamIndex, int32_t channels, int64_t frames)
    : data_(std::move(data)), streamIndex_(streamIndex), channels_(channels), frames_(frames),
      chunks_(size_t((frames + kChunkFrames - 1) / kChunkFrames)), planes_(size_t(channels)) {}

void SoundFill::Unmap::operator()(float* chunk) const noexcept {
    munmap(chunk, bytes);
}

SoundFill::~SoundFill() {
    // An hour of sound is over a gigabyte: the decoder and the reader holding the last hold
    // (a load being cancelled) go on at once, the memory goes on the releasing thread.
    try {
        ReleaseInBackground(std::make_shared<std::vector<Chunk>>(std::move(chunks_)));
    } catch (const std::bad_alloc&) {
        // The chunks are freed here, with the fill.
    }
}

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

bool SoundFill::fillTo(int64_t end, const std::atomic<bool>* cancel) {
    // A reader's own cancel stops the chunk it decodes; without one, the last hold going does.
    const std::atomic<bool>& stop = cancel ? *cancel : unwanted_;
    // One chunk per turn of the lock, so that readers of what is already there wait no
    // longer than one chunk's decode.
    while (filled_.load(std::memory_order_acquire) < end) {
        std::lock_guard guard(lock_);
        const int64_t at = filled_.load(std::memory_order_relaxed);
        if (at >= end)
            break;
        if (failed_ || !wanted() || stop.load(std::memory_order_relaxed))
            return false;
        if (!decoder_ &&
            StreamDecoder::OpenFromStart(data_, streamIndex_, frames_, unwanted_, &decoder_) != 0) {
            failed_ = !unwanted_.load();
            return false;
        }
        const int64_t chunk = at / kChunkFrames;
        const size_t bytes = size_t(channels_) * size_t(kChunkFrames) * sizeof(float);
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            failed_ = true;
            return false;
        }
        chunks_[size_t(chunk)] = Chunk(static_cast<float*>(mapped), Unmap{bytes});
        for (int32_t c = 0; c < channels_; ++c)
            planes_[size_t(c)] = chunkPlane(chunk, c);
        const int64_t count = std::min(kChunkFrames, frames_ - at);
        if (!decoder_->decode(at, count, planes_.data(), stop)) {
            failed_ = !stop.load(); // else a later read decodes that chunk again
            return false;
        }
        filled_.store(at + count, std::memory_order_release);
    }
    return true;
}

bool SoundFill::read(int64_t first, int64_t count, int32_t channels, float* const* out,
                     const std::atomic<bool>* cancel) {
    if (!fillTo(first + count, cancel))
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
