#pragma once
// Plain rate change, band-limited: the pitch moves with the tempo, as a record's does when it is
// sped up or slowed down. It reads the timeline's frames and converts the file's rate and the
// tempo in one step (BandLimitedResampler), so whatever lies above half the output rate is
// filtered out rather than folded back into the band. At a step of exactly 1 from a whole frame
// (a file at the device's rate at normal speed) it passes the frames through untouched; at the
// first other step it starts converting, its filter's history taken from the frames it passed;
// near normal speed the converted sound fades in over what passing through would have played,
// because the converter's last filter lags the top octave by up to 1.4 frames more than the bass,
// and a cut would turn its phase at once (a tick in the hi-hats).
#include "media/BandLimitedResampler.h"
#include "media/TimeStretcher.h"

#include <array>

namespace platform::media {

class ResampleStretcher final : public TimeStretcher {
public:
    // The largest step (frames read per output frame) it plays; past it the cheaper
    // CubicStretcher takes over.
    static constexpr double kMaxStep = BandLimitedResampler::kMaxStep;

    bool changesRate() const noexcept override { return true; }
    int32_t historyFrames() const noexcept override { return kHistory; }
    void reset(SourceReader& source, double phase) noexcept override;
    int32_t process(SourceReader& source, double tempo, double pitch, float* const* out,
                    int32_t frames) noexcept override;

private:
    static constexpr int32_t kHistory = BandLimitedResampler::kMaxHistoryFrames;
    static constexpr int32_t kChannels = BandLimitedResampler::kChannels;
    static constexpr int32_t kFadeFrames = 128; // 2.9 ms at 44.1 kHz
    // A step further from 1 than this moves the sound away from the frames passed through within
    // the fade: it starts converting at once.
    static constexpr double kFadeSpan = 0.01;
    static constexpr int32_t kRing = kHistory + kFadeFrames;

    // The converter's source: the history still to give, then the reader.
    static void pull(void* self, float* const* out, int32_t count) noexcept;
    // Keeps the last kRing frames passed through.
    void remember(const float* const* frames, int32_t count, int32_t channels) noexcept;

    BandLimitedResampler resampler_;
    SourceReader* source_ = nullptr;
    int32_t channels_ = 0;
    bool converting_ = false;
    bool started_ = false; // a frame made since the reset
    double fraction_ = 0;  // passing through: the next frame's place past the reader's next one
    // The last kRing frames read, per channel: a ring whose oldest frame is at historyAt_.
    std::array<std::array<float, kRing>, kChannels> history_{};
    int32_t historyAt_ = 0;
    int32_t historyToGive_ = 0; // while the converter starts: the newest frames it still gets
    // The frames passing through would have played next, faded out under the first converted.
    std::array<std::array<float, kFadeFrames>, kChannels> passed_{};
    int32_t fadeAt_ = kFadeFrames; // frames of that fade played
};

} // namespace platform::media
