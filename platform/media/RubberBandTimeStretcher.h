#pragma once
// Tempo and pitch apart, with Rubber Band in real-time mode: what a movie that keeps its
// pitch plays through, and what a pitch shift in cents needs. The render-quality level picks
// the engine and options (RenderQualityOptions). Made and destroyed off the audio thread
// (it allocates); reset and process are real-time safe for time ratios up to
// kPreparedTimeRatio.
#include "media/TimeStretcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace platform::media {

// Rubber Band's options for a render-quality level (0 minimum .. 0x7F maximum): the faster
// engine (R2) up to the high level, the finer engine (R3) for the maximum.
int RenderQualityOptions(uint32_t quality);

class RubberBandTimeStretcher final : public TimeStretcher {
public:
    // The slowest stretch (output time / input time) its buffers are made for: half the speed,
    // past any tempo range a deck keeps its pitch in. Slower still, Rubber Band grows them on
    // the audio thread. Each unit of it costs a quarter of a megabyte per channel, touched as
    // the stretch runs through it.
    static constexpr double kPreparedTimeRatio = 2.0;

    RubberBandTimeStretcher(double sampleRate, int32_t channels, uint32_t quality);
    ~RubberBandTimeStretcher() override;

    uint32_t quality() const { return quality_; }
    int32_t channels() const { return channels_; }

    void reset(SourceReader& source, double phase) noexcept override;
    void process(SourceReader& source, double tempo, double pitch, float* const* out,
                 int32_t frames) noexcept override;

private:
    static constexpr int32_t kFeedFrames = 2048; // input frames per process call at most

    void prime() noexcept;
    void feed(SourceReader& source, int32_t frames) noexcept;

    uint32_t quality_;
    int32_t channels_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    std::vector<float> input_; // channels x kFeedFrames
    std::array<float*, SourceReader::kMaxChannels> inputPlanes_{};
    double timeRatio_ = 1;
    double pitchScale_ = 1;
    bool primed_ = false;
    int64_t toDrop_ = 0; // output frames of the start delay still to throw away
};

} // namespace platform::media
