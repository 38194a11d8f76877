/*
 * Turns the song into one detection value per step, lets the library find beats in those values,
 * and derives a single tempo from the spacing of the beats. Beat positions are counted in steps,
 * so the step length chosen at the start also scales the final result.
 */
#include "QmReference.h"

#include <dsp/onsets/DetectionFunction.h>
#include <dsp/tempotracking/TempoTrackV2.h>

#include <algorithm>
#include <cstddef>

namespace bench {

namespace {
// The library's beat tracker works on steps of 11.61 ms with frames of twice the step, rounded up to a power
// of two.
constexpr double kStepSeconds = 0.01161;

std::size_t NextPowerOfTwo(std::size_t n) {
    std::size_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}
} // namespace

float ReferenceBpm(const std::vector<std::vector<float>>& channels, int sampleRate) {
    // The small addition keeps a product just below a whole number from truncating one too low. At
    // 44100 Hz the step is 512 and the frame 1024; at 48000 Hz they are 557 and 2048.
    const std::size_t step = std::size_t(sampleRate * kStepSeconds + 0.0001);
    const std::size_t frameLength = NextPowerOfTwo(step * 2);
    DFConfig config{};
    config.stepSize = unsigned(step);
    config.frameLength = unsigned(frameLength);
    config.DFType = DF_COMPLEXSD;
    config.dbRise = 3;
    config.adaptiveWhitening = false;
    config.whiteningRelaxCoeff = -1;
    config.whiteningFloor = -1;
    DetectionFunction detection(config);

    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<double> frame(frameLength);
    std::vector<double> df;
    // Frames overlap, and only full ones are analysed: a song shorter than one frame yields no
    // values.
    for (std::size_t start = 0; start + frameLength <= frames; start += step) {
        for (std::size_t i = 0; i < frameLength; ++i) {
            double mono = 0.0;
            for (const auto& channel : channels)
                mono += channel[start + i];
            frame[i] = mono / double(channels.size());
        }
        df.push_back(detection.processTimeDomain(frame.data()));
    }
    // The first two values see the frames fill up; the plug-in leaves them out.
    if (df.size() > 2)
        df.erase(df.begin(), df.begin() + 2);

    TempoTrackV2 tracker(float(sampleRate), step);
    std::vector<double> beatPeriod(df.size());
    std::vector<double> tempi;
    tracker.calculateBeatPeriod(df, beatPeriod, tempi);
    std::vector<double> beats;
    tracker.calculateBeats(df, beatPeriod, beats);
    if (beats.size() < 2)
        return 0.0f;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(beats[i] - beats[i - 1]);
    // The median keeps a few missed or extra beats from shifting the tempo. With an even count it
    // is the upper of the middle two.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    const double median = intervals[intervals.size() / 2];
    // A median of 43 steps of 512 samples at 44100 Hz gives 60 * 44100 / 22016, about 120.2 BPM.
    return median > 0 ? float(60.0 * sampleRate / (median * double(step))) : 0.0f;
}

} // namespace bench
