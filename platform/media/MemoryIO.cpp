/*
 * Serves FFmpeg's reads and seeks from a borrowed byte range through two static callbacks that
 * share position_. Seek keeps position_ within 0 to size_, so the subtraction in Read cannot wrap.
 * The bytes are not freed here and must outlive the reads.
 */
#include "media/MemoryIO.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace platform::media {

namespace {
constexpr int kBufferBytes = 64 * 1024;
}

MemoryIO::MemoryIO(const uint8_t* bytes, size_t size, const std::atomic<bool>* interrupt)
    : bytes_(bytes), size_(size), interrupt_(interrupt) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (!buffer)
        return;
    // FFmpeg hands `this` back to the callbacks, so the object must stay at its address.
    context_ = avio_alloc_context(buffer, kBufferBytes, 0, this, &MemoryIO::Read, nullptr, &MemoryIO::Seek);
    if (!context_)
        av_free(buffer);
}

MemoryIO::~MemoryIO() {
    if (!context_)
        return;
    av_freep(&context_->buffer); // FFmpeg may have replaced the buffer we gave it
    avio_context_free(&context_);
}

int MemoryIO::Read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<MemoryIO*>(opaque);
    if (self->interrupt_ && self->interrupt_->load(std::memory_order_relaxed))
        return AVERROR_EXIT;
    // With 100 bytes, position 90 and a request for 64, this gives 10, and the next read reports
    // the end.
    const size_t count = std::min(size_t(std::max(size, 0)), self->size_ - self->position_);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, self->bytes_ + self->position_, count);
    self->position_ += count;
    return int(count);
}

int64_t MemoryIO::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MemoryIO*>(opaque);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    // A size query: the position does not move.
    case AVSEEK_SIZE:
        return int64_t(self->size_);
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(self->position_);
        break;
    case SEEK_END:
        base = int64_t(self->size_);
        break;
    default:
        return AVERROR(EINVAL);
    }
    const int64_t target = base + offset;
    // The end itself is allowed; a read there gives AVERROR_EOF.
    if (target < 0 || target > int64_t(self->size_))
        return AVERROR(EINVAL);
    self->position_ = size_t(target);
    return target;
}

} // namespace platform::media
