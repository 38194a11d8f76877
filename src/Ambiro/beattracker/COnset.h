#pragma once
// The onset detection function of one frequency band, the dominant periodicity of that
// function found by autocorrelation, how clearly that periodicity stands out (the band's
// reliability) and the beat interval it gives. Used by the loop tempo estimator, one
// object per band; all memory is taken at construction.
#include "dsp/AlignedFloats.h"
#include "dsp/Autocorrelator.h"

#include <vector>

class COnset {
public:
    // `band` 0 (low, up to about 200 Hz), 1 (800 to 2200 Hz) or 2 and above (4000 to
    // 15000 Hz); `binWidth` in Hz per spectrum bin; `historyLength` stored spectra (at
    // least 4); `numFrames` frames of the onset detection function.
    COnset(int band, float binWidth, int historyLength, int numFrames);
    virtual ~COnset() = default;

    // Stores the band's bins of one magnitude spectrum and returns the onset value of frame `frameIndex`.
    float onsOnsetComp(const float* spectrum, int frameIndex);
    // Analyses the complete onset detection function (numFrames values) and returns its reliability.
    float onsOnsetProc(const float* onsetFunction);
    // Counts the beat interval in samples from now on.
    void onsGetIntersec(int numSamples, int hopSize);
    // The beat interval (frames, or samples after onsGetIntersec); -1 when none was found.
    int onsGetBeatInterval() const { return beatInterval_ < -1 ? -1 : beatInterval_; }

    int lowerBin() const { return lowerBin_; }
    int upperBin() const { return upperBin_; }
    int bestLag() const { return bestLag_; }
    // The autocorrelation peaks found by the last onsOnsetProc, lags ascending.
    const std::vector<int>& peakLags() const { return peakLags_; }

    // The steps of the analysis, on plain arrays.
    // Peaks of r (strictly above both neighbours) from the first dip after lag 0 up to lag numFrames - 2.
    static void FindPeaks(const float* r, int numFrames, std::vector<int>& lags, std::vector<float>& values);
    // The comb of `bestLag` into `out` (room for numFrames lags): its sub-multiples
    // bestLag / u .. bestLag / 2 with u = ceil(bestLag / 25), then its multiples up to
    // numFrames - 1. Returns the number of lags; 0 without a best lag.
    static int CombLagsFor(int bestLag, int numFrames, int* out);
    // Zeroes the values of the peaks that lie on the comb (`combLags`, an array of
    // `combSize` entries), walking peaks and comb together.
    static void ZeroCombPeaks(const int* combLags, int combSize, const std::vector<int>& lags,
                              std::vector<float>& values);

private:
    float onsReliability();
    float onsGetRelComp();
    // The largest autocorrelation value at `lag` and its two neighbours.
    float CombValue(int lag) const;

    int upperBin_;
    int lowerBin_;
    int bandWidth_;
    int numFrames_;
    int beatInterval_ = 0;
    int bestLag_ = -1;
    int combCount_ = 0;
    std::vector<int> peakLags_;
    std::vector<float> peakValues_;
    std::vector<int> combLags_;
    dsp::Autocorrelator autocorrelator_;
    std::vector<std::vector<float>> history_; // newest first, bandWidth values each
    dsp::AlignedFloats autocorrelation_;
};
