#pragma once
// A track's decoded audio: 32-bit float samples in [-1, 1], one contiguous plane per
// channel (what the resampler, the time-stretcher and the extraction read fastest).
// Immutable once made, so every movie of the track and the audio threads share it freely.
#include "media/FloatPlane.h"
#include "media/SoundSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::media {

class PcmBuffer final : public SoundSource {
public:
    PcmBuffer() = default;
    // `planes` holds one plane per channel, all of the same length in frames.
    PcmBuffer(int32_t sampleRate, std::vector<FloatPlane> planes);
    // The same, copied from vectors.
    PcmBuffer(int32_t sampleRate, const std::vector<std::vector<float>>& planes);

    int32_t sampleRate() const { return sampleRate_; } // frames per second
    int32_t channels() const override { return int32_t(planes_.size()); }
    int64_t frames() const override { return planes_.empty() ? 0 : int64_t(planes_.front().size()); }
    const float* channel(int32_t index) const { return planes_[size_t(index)].data(); }
    size_t byteSize() const { return size_t(frames()) * planes_.size() * sizeof(float); }

    void read(int64_t first, int64_t count, int32_t channels, float* const* out) const noexcept override;

private:
    int32_t sampleRate_ = 0;
    std::vector<FloatPlane> planes_;
};

} // namespace platform::media
