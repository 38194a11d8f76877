#pragma once
// Non-interleaved float planes that an audio extraction fills a block at a time (native
// float, one buffer per channel), with the plane pointers an analysis reads them through.
#include "media/AudioExtraction.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Ambiro {

class ExtractionPlanes {
public:
    // `channels` planes of `frames` samples each; throws std::bad_alloc without the memory.
    ExtractionPlanes(uint32_t channels, uint32_t frames);

    // The buffers for the next fill, each the whole of its plane again: a fill shortens them
    // to what it delivers.
    std::span<platform::media::AudioBuffer> buffers();
    // One pointer per channel to the samples of the last fill.
    const float* const* planes() const { return pointers_.data(); }

private:
    uint32_t frames_;
    std::vector<std::vector<float>> samples_;
    std::vector<const float*> pointers_;
    std::vector<platform::media::AudioBuffer> buffers_;
};

} // namespace Ambiro
