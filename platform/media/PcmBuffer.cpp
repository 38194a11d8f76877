#include "media/PcmBuffer.h"

#include <algorithm>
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

} // namespace platform::media
