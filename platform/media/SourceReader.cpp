// Part of the render path: audio thread only.
#include "media/SourceReader.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

SourceReader::SourceReader(const SourceReader& other) noexcept {
    *this = other;
}

SourceReader& SourceReader::operator=(const SourceReader& other) noexcept {
    if (this == &other)
        return *this;
    BandLimitedResampler* const mine = converter_;
    edits_ = other.edits_;
    channels_ = other.channels_;
    head_ = other.head_;
    direction_ = other.direction_;
    looping_ = other.looping_;
    deviceStep_ = other.deviceStep_;
    converts_ = other.converts_;
    step_ = other.step_;
    // These two fix the copy's place: startConverter works the head out again from them, so a
    // converting copy does not depend on where the other's converter had read to.
    convertedFrom_ = other.convertedFrom_;
    converted_ = other.converted_;
    converter_ = mine;
    converterStarted_ = false; // its own converter starts where the other's had got to
    return *this;
}

void SourceReader::start(const EditList* edits, int32_t channels, int64_t head, int direction,
                         bool looping) noexcept {
    edits_ = edits;
    channels_ = std::clamp(channels, 0, kMaxChannels);
    head_ = head;
    direction_ = direction < 0 ? -1 : 1;
    looping_ = looping;
    // A new start drops any earlier rate conversion or device step, so convertRate and
    // setDeviceStep have to follow it.
    deviceStep_ = 1;
    converts_ = false;
    step_ = 1;
}

void SourceReader::convertRate(double step, double phase) noexcept {
    converts_ = step != 1 || phase != 0;
    if (!converts_)
        return;
    step_ = step;
    // Taken from the head as it stands now, before the converter's reads move it on.
    convertedFrom_ = double(head_) + phase;
    converted_ = 0;
    converterStarted_ = false;
}

void SourceReader::pullStream(void* reader, float* const* out, int32_t count) noexcept {
    static_cast<SourceReader*>(reader)->readStream(out, count);
}

void SourceReader::startConverter() noexcept {
    // The stream from the filter's history before the next frame's place.
    const double at = convertedFrom_ + double(converted_) * step_;
    // With a start at 100, a step of 1.5 and 3 frames read, the next lies at 104.5; a history of
    // 16 frames would put the head at 88 and the converter's first frame 16.5 past it. Near the
    // start the head can go negative.
    const double first = std::floor(at) - BandLimitedResampler::historyFrames(step_);
    head_ = int64_t(first);
    converter_->start(&SourceReader::pullStream, this, channels_, at - first, step_);
    converterStarted_ = true;
}

void SourceReader::read(float* const* out, int32_t count) noexcept {
    if (!converts_) {
        readStream(out, count);
        return;
    }
    if (!converter_) { // a copy that was never given a converter: nothing to convert with
        for (int32_t c = 0; c < channels_; ++c)
            std::fill(out[c], out[c] + count, 0.0f);
        // Neither the head nor the count of converted frames moves here.
        return;
    }
    if (!converterStarted_)
        startConverter();
    // The converter pulls what it needs through pullStream, which moves the head; converted_
    // counts the frames given out instead.
    converter_->process(step_, out, count);
    converted_ += count;
}

void SourceReader::readStream(float* const* out, int32_t count) noexcept {
    if (direction_ > 0) {
        readTimeline(head_, count, out, 0);
    } else {
        // Stream frames head .. head + count - 1 are timeline frames -head down to
        // -(head + count - 1): read them forwards, then turn them round.
        readTimeline(-(head_ + count - 1), count, out, 0);
        // At head 10, a count of 4 reads timeline frames -13 to -10 and turns them into -10 to
        // -13.
        for (int32_t c = 0; c < channels_; ++c)
            std::reverse(out[c], out[c] + count);
    }
    head_ += count;
}

void SourceReader::readTimeline(int64_t first, int32_t count, float* const* out,
                                int32_t offset) const noexcept {
    // No edit list counts as length 0, which also keeps the remainder below from dividing by zero.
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
        // The remainder of a negative number is negative, hence the second wrap: with length 100,
        // -30 becomes 70.
        const int64_t at = ((first + done) % length + length) % length;
        // Each run stops at the timeline's end: from 90 of 100, 250 frames are read as 10, 100,
        // 100 and 40.
        const int32_t run = int32_t(std::min<int64_t>(count - done, length - at));
        for (int32_t c = 0; c < channels_; ++c)
            target[c] = out[c] + offset + done;
        edits_->read(at, run, channels_, target);
        done += run;
    }
}

} // namespace platform::media
