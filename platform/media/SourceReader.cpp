// Part of the render path: audio thread only.
#include "media/SourceReader.h"

#include <algorithm>

namespace platform::media {

void SourceReader::start(const EditList* edits, int32_t channels, int64_t head, int direction,
                         bool looping) noexcept {
    edits_ = edits;
    channels_ = std::clamp(channels, 0, kMaxChannels);
    head_ = head;
    direction_ = direction < 0 ? -1 : 1;
    looping_ = looping;
}

void SourceReader::read(float* const* out, int32_t count) noexcept {
    if (direction_ > 0) {
        readTimeline(head_, count, out, 0);
    } else {
        // Stream frames head .. head + count - 1 are timeline frames -head down to
        // -(head + count - 1): read them forwards, then turn them round.
        readTimeline(-(head_ + count - 1), count, out, 0);
        for (int32_t c = 0; c < channels_; ++c)
            std::reverse(out[c], out[c] + count);
    }
    head_ += count;
}

void SourceReader::readTimeline(int64_t first, int32_t count, float* const* out,
                                int32_t offset) const noexcept {
    const int64_t length = edits_ ? edits_->frames() : 0;
    float* target[kMaxChannels];
    if (!looping_ || length == 0) {
        for (int32_t c = 0; c < channels_; ++c)
            target[c] = out[c] + offset;
        if (edits_)
            edits_->read(first, count, channels_, target);
        else
            for (int32_t c = 0; c < channels_; ++c)
                std::fill(target[c], target[c] + count, 0.0f);
        return;
    }
    for (int32_t done = 0; done < count;) {
        const int64_t at = ((first + done) % length + length) % length;
        const int32_t run = int32_t(std::min<int64_t>(count - done, length - at));
        for (int32_t c = 0; c < channels_; ++c)
            target[c] = out[c] + offset + done;
        edits_->read(at, run, channels_, target);
        done += run;
    }
}

} // namespace platform::media
