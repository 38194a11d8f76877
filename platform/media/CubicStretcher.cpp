// Part of the render path: reset and process run on the audio thread.
#include "media/CubicStretcher.h"

#include "media/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

// Sized once for the most channels a reader gives, so that reset and process need no allocation;
// each plane is 4 + 4096 frames long.
CubicStretcher::CubicStretcher() : input_(size_t(SourceReader::kMaxChannels) * (kHistory + kInputFrames)) {
    for (int32_t c = 0; c < SourceReader::kMaxChannels; ++c)
        planes_[size_t(c)] = input_.data() + size_t(c) * (kHistory + kInputFrames);
}

void CubicStretcher::reset(SourceReader& source, double phase) noexcept {
    // y(-1) .. y(2): the frame before the position is the history the reader starts with.
    source.read(planes_.data(), kHistory);
    phase_ = phase - 1;
}

// The pitch argument goes unused, as the pitch follows the rate. Each step pulls the whole frames
// it moves past in behind the four kept, interpolates, then keeps the last four for the next step.
int32_t CubicStretcher::process(SourceReader& source, double deviceTempo, double, float* const* out,
                                int32_t frames) noexcept {
    const int32_t channels = source.channels();
    const double tempo = deviceTempo * source.deviceStep(); // frames read per output frame
    // Each step pulls at most kInputFrames new input frames.
    const int32_t perStep = std::max(1, int32_t(double(kInputFrames - 1) / tempo));
    for (int32_t done = 0; done < frames;) {
        // At a tempo of 2 perStep is 2047: 4094 frames plus a carried phase below 1 fit the 4096
        // there is room for.
        const int32_t count = std::min(frames - done, perStep);
        const double end = phase_ + count * tempo;
        const auto consumed = int32_t(std::floor(end));
        float* pulled[SourceReader::kMaxChannels];
        for (int32_t c = 0; c < channels; ++c)
            pulled[c] = planes_[size_t(c)] + kHistory;
        source.read(pulled, consumed);
        interpolate(channels, tempo, out, done, count);
        for (int32_t c = 0; c < channels; ++c)
            std::copy_n(planes_[size_t(c)] + consumed, kHistory, planes_[size_t(c)]);
        // From a phase of 0.25, three frames at 1.5 end at 4.75: four frames are consumed and 0.75
        // carries over.
        phase_ = end - consumed;
        done += count;
    }
    return frames;
}

void CubicStretcher::interpolate(int32_t channels, double tempo, float* const* out, int32_t offset,
                                 int32_t frames) noexcept {
    for (int32_t i = 0; i < frames; ++i) {
        // Multiplied out from i, not summed, so that rounding does not build up within a step; the
        // channels share the results and so stay aligned.
        const double x = phase_ + i * tempo;
        const auto k = int32_t(x);
        index_[size_t(i)] = k;
        fraction_[size_t(i)] = float(x - k);
    }
    for (int32_t c = 0; c < channels; ++c) {
        const float* y = planes_[size_t(c)];
        float* target = out[c] + offset;
        for (int32_t i = 0; i < frames; ++i)
            target[i] = CatmullRom(y + index_[size_t(i)], fraction_[size_t(i)]);
    }
}

} // namespace platform::media
