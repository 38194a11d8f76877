/*
 * Gives an extraction writable buffers and an analysis read-only pointers over the same sample
 * memory, so no samples are copied between them.
 */
#include "Ambiro/ExtractionPlanes.h"

namespace Ambiro {

ExtractionPlanes::ExtractionPlanes(uint32_t channels, uint32_t frames)
    : frames_(frames), samples_(channels, std::vector<float>(frames)), buffers_(channels) {
    // These pointers stay valid because no plane is resized after construction.
    for (const auto& plane : samples_)
        pointers_.push_back(plane.data());
}

std::span<platform::media::AudioBuffer> ExtractionPlanes::buffers() {
    for (size_t c = 0; c < samples_.size(); ++c)
        buffers_[c] = platform::media::AudioBuffer{1, uint32_t(frames_ * sizeof(float)), samples_[c].data()};
    return buffers_;
}

} // namespace Ambiro
