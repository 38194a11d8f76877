#pragma once
// Plain rate change by cubic (Catmull-Rom) interpolation: the pitch moves with the tempo, as
// a record's does when it is sped up, slowed down or scratched. Latency-free and cheap, but
// not band-limited (what lies above half the output rate folds back into the band): the
// engine for speeds past what the band-limited ResampleStretcher takes, and the stand-in for
// a late stretcher, where a moment's cheap sound beats a gap.
#include "media/TimeStretcher.h"

#include <array>
#include <vector>

namespace platform::media {

class CubicStretcher final : public TimeStretcher {
public:
    CubicStretcher();

    bool changesRate() const noexcept override { return true; }
    int32_t historyFrames() const noexcept override { return 1; }
    void reset(SourceReader& source, double phase) noexcept override;
    int32_t process(SourceReader& source, double tempo, double pitch, float* const* out,
                    int32_t frames) noexcept override;

private:
    static constexpr int32_t kHistory = 4; // frames y(-1) .. y(2) around the position
    static constexpr int32_t kInputFrames = 4096;

    // Output frames [0, frames) from input already in in_ (kHistory + pulled frames).
    void interpolate(int32_t channels, double tempo, float* const* out, int32_t offset,
                     int32_t frames) noexcept;

    double phase_ = 0;         // position past y(0), 0 <= phase < 1
    std::vector<float> input_; // per channel: kHistory + kInputFrames frames
    std::array<float*, SourceReader::kMaxChannels> planes_{};
    std::array<int32_t, kMaxFrames> index_{};
    std::array<float, kMaxFrames> fraction_{};
};

} // namespace platform::media
