// Part of the render path: reset and process run on the audio thread.
#include "media/ResampleStretcher.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

void ResampleStretcher::reset(SourceReader& source, double phase) noexcept {
    channels_ = source.channels();
    std::array<float*, SourceReader::kMaxChannels> planes{};
    std::array<float, kHistory> unused{};
    for (int32_t c = 0; c < channels_; ++c)
        planes[size_t(c)] = c < kChannels ? history_[size_t(c)].data() : unused.data();
    source.read(planes.data(), kHistory);
    historyAt_ = kHistory % kRing;
    // `phase` counts from the first history frame, so taking off the kHistory frames just read
    // leaves the place past the reader's next frame.
    fraction_ = phase - kHistory;
    converting_ = false;
    started_ = false;
    // At kFadeFrames no fade is pending; a half-played one from before the reset would mix in old
    // frames.
    fadeAt_ = kFadeFrames;
}

void ResampleStretcher::remember(const float* const* frames, int32_t count, int32_t channels) noexcept {
    // When a block is longer than the ring only its last kRing frames are written, as earlier ones
    // would be overwritten anyway.
    const int32_t kept = std::min(count, kRing);
    for (int32_t c = 0; c < std::min(channels, kChannels); ++c)
        for (int32_t i = count - kept, at = historyAt_; i < count; ++i, at = (at + 1) % kRing)
            history_[size_t(c)][size_t(at)] = frames[c][i];
    historyAt_ = (historyAt_ + kept) % kRing;
}

void ResampleStretcher::pull(void* self, float* const* out, int32_t count) noexcept {
    auto& r = *static_cast<ResampleStretcher*>(self);
    const int32_t given = std::min(count, r.historyToGive_);
    // Starts at the oldest frame still owed; adding kRing first keeps the remainder from going
    // negative.
    const int32_t from = (r.historyAt_ + kRing - r.historyToGive_) % kRing;
    for (int32_t c = 0; c < r.channels_; ++c)
        for (int32_t i = 0; i < given; ++i)
            out[c][i] = c < kChannels ? r.history_[size_t(c)][size_t((from + i) % kRing)] : 0.0f;
    r.historyToGive_ -= given;
    if (given < count) {
        std::array<float*, SourceReader::kMaxChannels> rest{};
        for (int32_t c = 0; c < r.channels_; ++c)
            rest[size_t(c)] = out[c] + given;
        r.source_->read(rest.data(), count - given);
    }
}

int32_t ResampleStretcher::process(SourceReader& source, double deviceTempo, double, float* const* out,
                                   int32_t frames) noexcept {
    const double step = std::min(deviceTempo * source.deviceStep(), kMaxStep);
    // Once converting, a step back to 1 does not return here; only reset() does that.
    if (!converting_ && step == 1 && (fraction_ == 0 || !started_)) {
        // The file as it is. A start between two frames plays from the nearer one (11 us off at
        // most at 44.1 kHz), rather than interpolating every frame of the play.
        if (!started_ && fraction_ >= 0.5) {
            std::array<float, SourceReader::kMaxChannels> frame{};
            std::array<float*, SourceReader::kMaxChannels> planes{};
            for (int32_t c = 0; c < channels_; ++c)
                planes[size_t(c)] = &frame[size_t(c)];
            // Skips one frame, so a fraction of 0.7 starts on the next frame, 0.3 away. It still
            // goes into the history, which must stay without gaps for a later conversion.
            source.read(planes.data(), 1);
            remember(planes.data(), 1, channels_);
        }
        fraction_ = 0;
        started_ = true;
        source.read(out, frames);
        remember(out, frames, channels_);
        return frames;
    }
    source_ = &source;
    if (!converting_) {
        const int32_t history = BandLimitedResampler::historyFrames(step);
        historyToGive_ = history;
        // At a step of 1.01 the converted sound drifts 1.28 frames from the passed one over the
        // 128 of the fade.
        if (started_ && std::abs(step - 1) <= kFadeSpan) { // it was passing frames through
            std::array<float*, SourceReader::kMaxChannels> planes{};
            std::array<float, kFadeFrames> unused{};
            for (int32_t c = 0; c < channels_; ++c)
                planes[size_t(c)] = c < kChannels ? passed_[size_t(c)].data() : unused.data();
            // These frames are read ahead of the output, so they go both to passed_ for the fade
            // and into the ring, where pull() hands them out again. The ring is kFadeFrames longer
            // than the history to hold both.
            source.read(planes.data(), kFadeFrames);
            remember(planes.data(), kFadeFrames, channels_);
            historyToGive_ += kFadeFrames; // the converter reads them again after the history
            fadeAt_ = 0;
        }
        // Output begins just after the history, which only fills the filter.
        resampler_.start(&ResampleStretcher::pull, this, channels_, history + fraction_, step);
        converting_ = true;
    }
    started_ = true;
    resampler_.process(step, out, frames);
    // fadeAt_ outlives the call, so a fade may span blocks: 100 frames in one, the other 28 in the
    // next.
    for (int32_t i = 0; fadeAt_ < kFadeFrames && i < frames; ++i, ++fadeAt_) {
        const float in = 0.5f - 0.5f * std::cos(float(M_PI) * (float(fadeAt_) + 0.5f) / kFadeFrames);
        for (int32_t c = 0; c < std::min(channels_, kChannels); ++c)
            out[c][i] = in * out[c][i] + (1 - in) * passed_[size_t(c)][size_t(fadeAt_)];
    }
    return frames;
}

} // namespace platform::media
