// Part of the render path: audio thread only.
#include "media/SourceReader.h"

#include "media/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

void SourceReader::start(const EditList* edits, int32_t channels, int64_t head, int direction,
                         bool looping) noexcept {
    edits_ = edits;
    channels_ = std::clamp(channels, 0, kMaxChannels);
    head_ = head;
    direction_ = direction < 0 ? -1 : 1;
    looping_ = looping;
    converts_ = false;
    step_ = 1;
    phase_ = 0;
}

void SourceReader::convertRate(double step, double phase) noexcept {
    step_ = step;
    phase_ = phase;
    converts_ = step != 1 || phase != 0;
    if (!converts_)
        return;
    // y(-1) .. y(2): the frame before the head is the stream's own (silence before its start),
    // so that the first frame read is the stream exactly there.
    head_ -= 1;
    std::array<float*, kMaxChannels> planes{};
    for (int32_t c = 0; c < channels_; ++c)
        planes[size_t(c)] = history_[size_t(c)].data();
    readStream(planes.data(), kHistory);
}

void SourceReader::read(float* const* out, int32_t count) noexcept {
    if (converts_)
        readConverted(out, count);
    else
        readStream(out, count);
}

void SourceReader::readConverted(float* const* out, int32_t count) noexcept {
    // The history and the stream frames pulled for one piece, per channel: 8 kB on the stack.
    std::array<std::array<float, kHistory + kPieceFrames>, kMaxChannels> y;
    std::array<float*, kMaxChannels> pulled{};
    for (int32_t c = 0; c < channels_; ++c)
        pulled[size_t(c)] = y[size_t(c)].data() + kHistory;
    // Each piece pulls at most kPieceFrames stream frames.
    const int32_t perPiece = std::max(1, int32_t(double(kPieceFrames - 1) / step_));
    for (int32_t done = 0; done < count;) {
        const int32_t frames = std::min(count - done, perPiece);
        const double end = phase_ + frames * step_;
        const auto consumed = int32_t(std::floor(end));
        for (int32_t c = 0; c < channels_; ++c)
            std::copy_n(history_[size_t(c)].data(), kHistory, y[size_t(c)].data());
        readStream(pulled.data(), consumed);
        for (int32_t i = 0; i < frames; ++i) {
            const double x = phase_ + i * step_;
            const auto k = int32_t(x);
            const auto f = float(x - k);
            for (int32_t c = 0; c < channels_; ++c)
                out[c][done + i] = CatmullRom(y[size_t(c)].data() + k, f);
        }
        for (int32_t c = 0; c < channels_; ++c)
            std::copy_n(y[size_t(c)].data() + consumed, kHistory, history_[size_t(c)].data());
        phase_ = end - consumed;
        done += frames;
    }
}

void SourceReader::readStream(float* const* out, int32_t count) noexcept {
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
