// The render path of the Rubber Band stretcher: audio thread only. Rubber Band in real-time
// mode allocates nothing after construction while no call passes more than the maximum
// process size set there.
#include "media/RubberBandTimeStretcher.h"

#include <algorithm>
#include <rubberband/RubberBandStretcher.h>

namespace platform::media {

void RubberBandTimeStretcher::reset(SourceReader&, double) noexcept {
    stretcher_->reset();
    primed_ = false; // the start pad is fed at the next process, once the ratios are known
}

void RubberBandTimeStretcher::setRatios(double tempo, double pitch) noexcept {
    const double timeRatio = 1.0 / tempo;
    if (timeRatio == timeRatio_ && pitch == pitchScale_)
        return;
    // Each setting resizes on its own: the ratios between the two must keep the FFT size too.
    const bool tempoFirst = covers(tempo, pitchScale_);
    if (tempoFirst && timeRatio != timeRatio_)
        stretcher_->setTimeRatio(timeRatio_ = timeRatio);
    if (pitch != pitchScale_)
        stretcher_->setPitchScale(pitchScale_ = pitch);
    if (timeRatio != timeRatio_)
        stretcher_->setTimeRatio(timeRatio_ = timeRatio);
}

void RubberBandTimeStretcher::prime() noexcept {
    // Silence before the first frame, and the delay it causes thrown away, so that the first
    // output frame is the source at the head.
    for (int32_t c = 0; c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
    for (auto pad = int64_t(stretcher_->getPreferredStartPad()); pad > 0;) {
        const auto count = int32_t(std::min<int64_t>(pad, kFeedFrames));
        stretcher_->process(inputPlanes_.data(), size_t(count), false);
        pad -= count;
    }
    toDrop_ = int64_t(stretcher_->getStartDelay()) + hiddenDelay_;
    primed_ = true;
}

void RubberBandTimeStretcher::feed(SourceReader& source, int32_t frames) noexcept {
    source.read(inputPlanes_.data(), frames);
    for (int32_t c = source.channels(); c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], frames, 0.0f);
    stretcher_->process(inputPlanes_.data(), size_t(frames), false);
}

void RubberBandTimeStretcher::process(SourceReader& source, double tempo, double pitch, float* const* out,
                                      int32_t frames) noexcept {
    setRatios(tempo, pitch);
    if (!primed_)
        prime();
    float* target[SourceReader::kMaxChannels];
    // With no frames asked (a preroll) the start delay is still worked off, so that the first
    // buffer played costs no more than any other.
    for (int32_t produced = 0; produced < frames || toDrop_ > 0;) {
        const int available = stretcher_->available();
        if (available <= 0) {
            const size_t required = stretcher_->getSamplesRequired();
            feed(source, int32_t(std::clamp<size_t>(required, 1, kFeedFrames)));
            continue;
        }
        const bool dropping = toDrop_ > 0;
        const int32_t room = dropping ? int32_t(std::min<int64_t>(toDrop_, kFeedFrames)) : frames - produced;
        const int32_t count = std::min(available, room);
        for (int32_t c = 0; c < channels_; ++c)
            target[c] = dropping ? inputPlanes_[size_t(c)] : out[c] + produced;
        stretcher_->retrieve(target, size_t(count));
        if (dropping)
            toDrop_ -= count;
        else
            produced += count;
    }
}

} // namespace platform::media
