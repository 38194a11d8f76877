// Construction here; start and process are part of the render path (the audio thread's rules).
#include "media/BandLimitedResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace platform::media {

BandLimitedResampler::BandLimitedResampler() {
    int error = 0;
    state_ = src_callback_new(&BandLimitedResampler::supply, SRC_SINC_BEST_QUALITY, kChannels, &error, this);
    if (!state_)
        throw std::bad_alloc();
}

BandLimitedResampler::~BandLimitedResampler() {
    src_delete(state_);
}

long BandLimitedResampler::supply(void* self, float** data) {
    auto& r = *static_cast<BandLimitedResampler*>(self);
    std::array<float*, kMaxSourceChannels> planes{};
    for (int32_t c = 0; c < kMaxSourceChannels; ++c)
        planes[size_t(c)] = r.pulledPlanes_.data() + size_t(c) * kPullFrames;
    r.pull_(r.source_, planes.data(), kPullFrames);
    const float* right = r.channels_ > 1 ? planes[1] : planes[0];
    for (int32_t i = 0; i < kPullFrames; ++i) {
        r.pulled_[size_t(2 * i)] = planes[0][i];
        r.pulled_[size_t(2 * i + 1)] = right[i];
    }
    *data = r.pulled_.data();
    return kPullFrames;
}

void BandLimitedResampler::setStep(double step) noexcept {
    if (step == step_)
        return;
    step_ = step;
    // Set outright: a ratio that differs from the last one would glide to it over the next
    // call, and the position would no longer move by the step given.
    src_set_ratio(state_, 1.0 / step);
}

void BandLimitedResampler::start(Pull pull, void* source, int32_t channels, double position,
                                 double step) noexcept {
    src_reset(state_);
    pull_ = pull;
    source_ = source;
    channels_ = std::clamp(channels, 0, kMaxSourceChannels);
    step_ = 0;
    // The converter's first frame is the source's next one, where it has no history: it walks
    // to the position in steps no wider than the filter's history covers, and those frames are
    // thrown away.
    const auto walk = std::max(1L, long(std::ceil(position / std::max(step, 1.0))));
    setStep(position / double(walk));
    for (long done = 0; done < walk;) {
        const long count = std::min<long>(walk - done, kOutFrames);
        const long got = src_callback_read(state_, 1.0 / step_, count, made_.data());
        if (got <= 0)
            break;
        done += got;
    }
    setStep(step);
}

void BandLimitedResampler::process(double step, float* const* out, int32_t frames) noexcept {
    setStep(step);
    const int32_t planes = std::min(channels_, kChannels);
    int32_t done = 0;
    while (done < frames) {
        const auto count = std::min(frames - done, kOutFrames);
        const auto got = int32_t(src_callback_read(state_, 1.0 / step_, count, made_.data()));
        if (got <= 0)
            break;
        for (int32_t c = 0; c < planes; ++c)
            for (int32_t i = 0; i < got; ++i)
                out[c][done + i] = made_[size_t(kChannels * i + c)];
        done += got;
    }
    for (int32_t c = 0; c < channels_; ++c) // a converter in error, and channels past two
        std::fill(out[c] + (c < planes ? done : 0), out[c] + frames, 0.0f);
}

} // namespace platform::media
