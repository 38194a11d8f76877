#include "media/PcmBuffer.h"

namespace platform::media {

PcmBuffer::PcmBuffer(int32_t sampleRate, std::vector<std::vector<float>> planes)
    : sampleRate_(sampleRate), planes_(std::move(planes)) {}

} // namespace platform::media
