/*
 * Keeps decoded sound as one plane per channel, moved in or copied from vectors, and gives out
 * ranges of it with silence where the range or channel count goes beyond it.
 */
#include "media/PcmBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::media {

PcmBuffer::PcmBuffer(int32_t sampleRate, std::vector<FloatPlane> planes)
    : sampleRate_(sampleRate), planes_(std::move(planes)) {}

PcmBuffer::PcmBuffer(int32_t sampleRate, const std::vector<std::vector<float>>& planes)
    : sampleRate_(sampleRate) {
    planes_.resize(planes.size());
    for (size_t c = 0; c < planes.size(); ++c) {
        if (!planes_[c].resize(planes[c].size()))
            throw std::bad_alloc();
        std::copy(planes[c].begin(), planes[c].end(), planes_[c].data());
    }
}

void PcmBuffer::read(int64_t first, int64_t count, int32_t channels, float* const* out) const noexcept {
    // The part of [first, first + count) inside the planes; silence around it.
    const int64_t from = std::clamp<int64_t>(first, 0, frames());
    // The lower bound `from` leaves an empty span, not a negative one, when the range ends before
    // frame 0. With 100 frames, first -3 and count 8 give from 0 and to 5: three zeros, then five
    // samples.
    const int64_t to = std::clamp<int64_t>(first + count, from, frames());
    for (int32_t c = 0; c < channels; ++c) {
        float* target = out[c];
        if (c >= this->channels() || to <= from) {
            std::fill(target, target + count, 0.0f);
            continue;
        }
        std::fill(target, target + (from - first), 0.0f);
        std::memcpy(target + (from - first), channel(c) + from, size_t(to - from) * sizeof(float));
        std::fill(target + (to - first), target + count, 0.0f);
    }
}

} // namespace platform::media
