#include "media/RubberBandTimeStretcher.h"

#include "media/StretchAhead.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <rubberband/RubberBandStretcher.h>

namespace platform::media {

namespace {

using RB = RubberBand::RubberBandStretcher;

struct QualityLevel {
    uint32_t lowest; // the level applies from this quality value up to the next row's
    int options;
};
// The render-quality levels in use: 0 minimum, 0x20 low, 0x40 medium, 0x60 high, 0x7F maximum.
// A held tone must come out held at every tempo a deck plays: in real-time mode the faster
// engine (R2) with its crisp transients resets the phase of a steady tone several times a
// second (about 15 jumps a second at +10 %, the tone falling by 11 dB at its lowest, and played
// up to 2 % sharp), so its one level here takes mixed transients, which leave steady partials
// alone. The other levels take the finer engine (R3), which keeps tones and transients apart
// itself: with its short window it costs about what the faster engine does; the high levels take
// its standard window, finer in the bass, for about two and a half times the work. The pitch is
// always resampled after the stretch (high consistency): resampling first, as the faster
// engine's high-speed option does for a raised pitch, changes its window and buffer sizes each
// time the pitch scale crosses 1 or 2, which allocates on the audio thread.
constexpr QualityLevel kQualityLevels[] = {
    {0x00, RB::OptionEngineFaster | RB::OptionWindowShort | RB::OptionTransientsMixed |
               RB::OptionPitchHighConsistency},
    {0x20, RB::OptionEngineFiner | RB::OptionWindowShort | RB::OptionPitchHighConsistency},
    {0x40, RB::OptionEngineFiner | RB::OptionWindowShort | RB::OptionPitchHighConsistency |
               RB::OptionChannelsTogether},
    {0x60, RB::OptionEngineFiner | RB::OptionPitchHighConsistency | RB::OptionChannelsTogether},
    {0x7F, RB::OptionEngineFiner | RB::OptionPitchHighConsistency | RB::OptionChannelsTogether},
};

// Real time, and no threads of Rubber Band's own: the audio thread does the work.
constexpr int kBaseOptions = RB::OptionProcessRealTime | RB::OptionThreadingNever;

// Rubber Band writes its warnings to the standard error stream from whichever thread meets
// them, the audio thread included, where writing could block. None of them tells a user
// anything (building a stretcher prepares its windows and warns that it does), so they go.
struct SilentLog final : RB::Logger {
    void log(const char*) override {}
    void log(const char*, double) override {}
    void log(const char*, double, double) override {}
};

std::shared_ptr<RB::Logger> SilentLogger() {
    static const auto logger = std::make_shared<SilentLog>();
    return logger;
}

// The faster engine's FFT size at normal speed and pitch: 2048 frames at 48 kHz, scaled with the
// rate to a power of two, halved by the short window.
int32_t BaseFftSize(double sampleRate, int options) {
    const auto scaled = int32_t(2048 * (float(size_t(sampleRate)) / 48000.f));
    int32_t size = 1;
    while (size < scaled)
        size *= 2;
    return options & RB::OptionWindowShort ? size / 2 : size;
}

} // namespace

int RenderQualityOptions(uint32_t quality) {
    int options = kQualityLevels[0].options;
    for (const auto& level : kQualityLevels)
        if (quality >= level.lowest)
            options = level.options;
    return kBaseOptions | options;
}

RubberBandTimeStretcher::RubberBandTimeStretcher(double sampleRate, int32_t channels, uint32_t quality,
                                                 StretchRange range)
    : quality_(quality), channels_(std::clamp(channels, 1, SourceReader::kMaxChannels)),
      fasterEngine_(!(RenderQualityOptions(quality) & RB::OptionEngineFiner)),
      shortWindow_(RenderQualityOptions(quality) & RB::OptionWindowShort),
      fftSize_(BaseFftSize(sampleRate, RenderQualityOptions(quality))), range_(range),
      stretcher_(std::make_unique<RB>(size_t(sampleRate), size_t(channels_), SilentLogger(),
                                      RenderQualityOptions(quality))),
      input_(size_t(channels_) * kFeedFrames), ahead_(size_t(channels_) * kAheadFrames),
      aheadSlot_(StretchAhead::kNoSlot) {
    stretcher_->setMaxProcessSize(kFeedFrames);
    for (int32_t c = 0; c < channels_; ++c) {
        inputPlanes_[size_t(c)] = input_.data() + size_t(c) * kFeedFrames;
        aheadPlanes_[size_t(c)] = ahead_.data() + size_t(c) * kAheadFrames;
    }
    prepare();
    aheadSlot_ = StretchAhead::Register(this);
}

void RubberBandTimeStretcher::prepare() {
    // Its resampler keeps two filter states and swaps them at each change of pitch; each grows
    // to the widest ratio it has met (and to the largest phase table, which a ratio near 1 with
    // a long fraction needs). So every corner is met twice, the states taking turns.
    // Corners the faster engine would change its FFT size at are never played: the farthest
    // point towards each that it plays stands in for it.
    const double awkwardPitch = 1.0 - 1.0 / 65537.0;
    double corners[][2] = {
        {range_.slowestTempo, range_.lowestPitch},
        {range_.fastestTempo, range_.highestPitch},
        {range_.slowestTempo, range_.highestPitch},
        {range_.fastestTempo, range_.lowestPitch},
        {1.0, awkwardPitch},
    };
    const double middleTempo = std::sqrt(range_.slowestTempo * range_.fastestTempo);
    const double middlePitch = std::sqrt(range_.lowestPitch * range_.highestPitch);
    for (auto& corner : corners)
        if (!covers(corner[0], corner[1]) && covers(middleTempo, middlePitch)) {
            double inside = 0, outside = 1; // fractions of the way from the middle, in logarithms
            for (int step = 0; step < 30; ++step) {
                const double f = (inside + outside) / 2;
                const double tempo = middleTempo * std::pow(corner[0] / middleTempo, f);
                const double pitch = middlePitch * std::pow(corner[1] / middlePitch, f);
                (covers(tempo, pitch) ? inside : outside) = f;
            }
            corner[0] = middleTempo * std::pow(corner[0] / middleTempo, inside);
            corner[1] = middlePitch * std::pow(corner[1] / middlePitch, inside);
        }
    for (int32_t c = 0; c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
    for (int round = 0; round < 2; ++round)
        for (const auto& corner : corners) {
            setRatios(corner[0], corner[1]);
            // One feed per corner: the buffers are sized when the ratios are set and at the
            // first chunk processed with them. More feeds only made building one slower.
            stretcher_->process(inputPlanes_.data(), size_t(kFeedFrames), false);
            for (int available = stretcher_->available(); available > 0; available = stretcher_->available())
                stretcher_->retrieve(inputPlanes_.data(), size_t(std::min(available, int(kFeedFrames))));
            for (int32_t c = 0; c < channels_; ++c)
                std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
        }
    setRatios(1.0, 1.0);
    measureHiddenDelay();
}

void RubberBandTimeStretcher::measureHiddenDelay() {
    // Once it has met other pitch scales Rubber Band keeps its resampler in the path, whose delay
    // its start delay leaves out: every start would come that much late, after silence. A click
    // after a start finds it.
    constexpr int32_t kSearchFrames = 4 * kFeedFrames;
    stretcher_->reset();
    primed_ = false;
    for (int32_t c = 0; c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
    int64_t pad = int64_t(stretcher_->getPreferredStartPad());
    int64_t toDrop = int64_t(stretcher_->getStartDelay());
    for (; pad > 0; pad -= kFeedFrames)
        processBlocks(int32_t(std::min<int64_t>(pad, kFeedFrames)));
    float loudest = 0;
    int64_t produced = 0;
    for (int32_t fed = 0; produced < kSearchFrames && fed < 2 * kSearchFrames; fed += kFeedFrames) {
        for (int32_t c = 0; c < channels_; ++c) {
            std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
            inputPlanes_[size_t(c)][0] = fed == 0 ? 1.0f : 0.0f;
        }
        processBlocks(kFeedFrames);
        for (int available = stretcher_->available(); available > 0; available = stretcher_->available()) {
            const auto count = size_t(std::min(available, int(kFeedFrames)));
            stretcher_->retrieve(inputPlanes_.data(), count);
            for (size_t i = 0; i < count; ++i, ++produced)
                if (produced >= toDrop && std::abs(inputPlanes_[0][i]) > loudest) {
                    loudest = std::abs(inputPlanes_[0][i]);
                    hiddenDelay_ = produced - toDrop;
                }
        }
    }
    stretcher_->reset();
}

bool RubberBandTimeStretcher::covers(double tempo, double pitch) const noexcept {
    if (!range_.covers(tempo, pitch))
        return false;
    if (!fasterEngine_)
        return true; // the finer engine keeps its sizes whatever the ratios
    // Its resampling buffer, sized at building for four windows, holds output steps of up to
    // half a window: it grows for a pitch scale below an eighth.
    constexpr double kLowestPitch = 0.125 * 1.001;
    if (pitch < kLowestPitch)
        return false;
    // The stretch proper, output frames per input frame, once the pitch is taken out by resampling.
    const double stretch = pitch / tempo;
    if (stretch < 1) {
        // Squashing, it steps through the input by a sixth of its window at the least, and
        // widens the window once the output step falls below 64 frames (a quarter of its
        // default step). A small margin keeps rounding on the safe side.
        constexpr double kMinimumOutputStep = 64 * 1.001;
        return double(fftSize_ / 6) * stretch >= kMinimumOutputStep;
    }
    return true;
}

bool RubberBandTimeStretcher::breaksBetween(double fromTempo, double toTempo, double pitch) const noexcept {
    if (!covers(fromTempo, pitch)) // nothing plays on at the old tempo at this pitch
        return false;
    // The stretch proper, output frames per input frame, once the pitch is taken out by resampling.
    const double from = TimeRatio(fromTempo, pitch) * pitch, to = TimeRatio(toTempo, pitch) * pitch;
    if (fasterEngine_)
        return (from > 1) != (to > 1);
    // Looking ahead once more is where the phases jump: stopping is smooth.
    return shortWindow_ && from <= 1 && to > 1;
}

RubberBandTimeStretcher::~RubberBandTimeStretcher() {
    StretchAhead::Unregister(aheadSlot_);
}

bool RubberBandTimeStretcher::tryHold() noexcept {
    return StretchAhead::Reclaim(aheadSlot_);
}

void RubberBandTimeStretcher::settle() noexcept {
    StretchAhead::Settle(aheadSlot_);
    if (staged_) // taken back before the worker claimed it
        workAhead();
}

} // namespace platform::media
