#include "media/RubberBandTimeStretcher.h"

#include <algorithm>
#include <rubberband/RubberBandStretcher.h>

namespace platform::media {

namespace {

using RB = RubberBand::RubberBandStretcher;

struct QualityLevel {
    uint32_t lowest; // the level applies from this quality value up to the next row's
    int options;
};
// The render-quality levels in use: 0 minimum, 0x20 low, 0x40 medium, 0x60 high, 0x7F maximum.
constexpr QualityLevel kQualityLevels[] = {
    {0x00, RB::OptionEngineFaster | RB::OptionWindowShort | RB::OptionPitchHighSpeed},
    {0x20, RB::OptionEngineFaster | RB::OptionPitchHighSpeed},
    {0x40, RB::OptionEngineFaster | RB::OptionPitchHighConsistency},
    {0x60, RB::OptionEngineFaster | RB::OptionPitchHighConsistency | RB::OptionChannelsTogether},
    {0x7F, RB::OptionEngineFiner | RB::OptionPitchHighConsistency | RB::OptionChannelsTogether},
};

// Real time, and no threads of Rubber Band's own: the audio thread does the work.
constexpr int kBaseOptions = RB::OptionProcessRealTime | RB::OptionThreadingNever;

} // namespace

int RenderQualityOptions(uint32_t quality) {
    int options = kQualityLevels[0].options;
    for (const auto& level : kQualityLevels)
        if (quality >= level.lowest)
            options = level.options;
    return kBaseOptions | options;
}

RubberBandTimeStretcher::RubberBandTimeStretcher(double sampleRate, int32_t channels, uint32_t quality)
    : quality_(quality), channels_(std::clamp(channels, 1, SourceReader::kMaxChannels)),
      stretcher_(std::make_unique<RB>(size_t(sampleRate), size_t(channels_), RenderQualityOptions(quality))),
      input_(size_t(channels_) * kFeedFrames) {
    stretcher_->setMaxProcessSize(kFeedFrames);
    // Rubber Band sizes its output buffers for the largest time ratio it has been given and
    // grows them (allocating and copying) when a larger one comes: grown here once, so that a
    // tempo change on the audio thread allocates nothing.
    stretcher_->setTimeRatio(kPreparedTimeRatio);
    stretcher_->setTimeRatio(1.0);
    for (int32_t c = 0; c < channels_; ++c)
        inputPlanes_[size_t(c)] = input_.data() + size_t(c) * kFeedFrames;
}

RubberBandTimeStretcher::~RubberBandTimeStretcher() = default;

} // namespace platform::media
