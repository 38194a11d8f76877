#pragma once
// Tempo and pitch apart, with Rubber Band in real-time mode: what a movie that keeps its
// pitch plays through, and what a pitch shift in cents needs. The render-quality level picks
// the engine and options (RenderQualityOptions). Made and destroyed off the audio thread
// (it allocates); reset and process are real-time safe for the tempos and pitch scales of the
// range it was made for.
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

// The tempos (source frames per output frame) and pitch scales a stretcher is made for.
// Rubber Band sizes its buffers for the widest stretch and resampling ratios it has met and
// grows them (allocating) when a wider one comes: a stretcher meets the range's corners once
// at construction, so that nothing inside the range allocates on the audio thread. Each unit
// of the slowest stretch (1 / slowestTempo) costs a quarter of a megabyte per channel.
struct StretchRange {
    double slowestTempo = 0.5, fastestTempo = 2.0;
    double lowestPitch = 0.5, highestPitch = 2.0;

    bool covers(double tempo, double pitch) const noexcept {
        return tempo >= slowestTempo && tempo <= fastestTempo && pitch >= lowestPitch &&
               pitch <= highestPitch;
    }
};

class RubberBandTimeStretcher final : public TimeStretcher {
public:
    RubberBandTimeStretcher(double sampleRate, int32_t channels, uint32_t quality, StretchRange range = {});
    ~RubberBandTimeStretcher() override;

    uint32_t quality() const { return quality_; }
    int32_t channels() const { return channels_; }
    const StretchRange& range() const { return range_; }
    // Whether it plays this tempo (source frames per output frame) and pitch scale without
    // allocating: inside its range, and where the faster engine keeps the FFT size it was built
    // with (it remakes its FFTs and onset curves whenever that size changes, which no
    // preparation can size ahead). Outside, a player resamples plainly instead.
    bool covers(double tempo, double pitch) const noexcept;

    void reset(SourceReader& source, double phase) noexcept override;
    void process(SourceReader& source, double tempo, double pitch, float* const* out,
                 int32_t frames) noexcept override;

private:
    static constexpr int32_t kFeedFrames = 2048; // input frames per process call at most

    // Meets the range's corners on silence, so that Rubber Band's buffers reach their size.
    void prepare();
    // Sets hiddenDelay_.
    void measureHiddenDelay();
    // Sets Rubber Band's time ratio and pitch scale for a tempo and pitch scale.
    void setRatios(double tempo, double pitch) noexcept;
    void prime() noexcept;
    void feed(SourceReader& source, int32_t frames) noexcept;

    uint32_t quality_;
    int32_t channels_;
    bool fasterEngine_;
    int32_t fftSize_; // the faster engine's at normal speed and pitch, in frames
    StretchRange range_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    std::vector<float> input_; // channels x kFeedFrames
    std::array<float*, SourceReader::kMaxChannels> inputPlanes_{};
    double timeRatio_ = 1;
    double pitchScale_ = 1;
    bool primed_ = false;
    int64_t toDrop_ = 0;      // output frames of the start delay still to throw away
    int64_t hiddenDelay_ = 0; // output frames a start comes late beyond Rubber Band's start delay
};

} // namespace platform::media
