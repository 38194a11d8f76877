/*
 * Builds one band's onset curve and rates how periodic it is. Spectra go through onsOnsetComp in
 * frame order, since each value depends on those stored before; the caller hands the complete
 * curve to onsOnsetProc. That autocorrelates it, lists the peaks and rates a comb of lags twice
 * over shared arrays, before and after the first comb's peaks are zeroed. onsGetIntersec comes
 * last, once an interval exists.
 */
#include "Ambiro/beattracker/COnset.h"

#include <algorithm>
#include <cmath>

namespace {

// At least half the length stays zero, so a circular autocorrelation cannot wrap into the lags
// used: 100 frames give 128, then 256.
int AutocorrelationLength(int numFrames) {
    int p = 1;
    while (p < numFrames)
        p *= 2;
    return 2 * p;
}

struct BandRange {
    float lowHz;
    float highHz;
};
// Index 0 low, 1 middle, 2 high; higher band indexes use the high band.
constexpr BandRange kBandRanges[] = {{0.0f, 200.0f}, {800.0f, 2200.0f}, {4000.0f, 15000.0f}};

int NearestBin(float hz, float binWidth) {
    return int(double(hz / binWidth) + 0.5);
}

} // namespace

// Members initialise in declaration order: numFrames_ must stay declared before combLags_ and
// autocorrelator_, and autocorrelator_ before autocorrelation_.
COnset::COnset(int band, float binWidth, int historyLength, int numFrames)
    : numFrames_(std::max(numFrames, 0)), combLags_(numFrames_, 0),
      autocorrelator_(AutocorrelationLength(numFrames_)), history_(std::max(historyLength, 4)),
      autocorrelation_(autocorrelator_.length()) {
    const BandRange& range = kBandRanges[std::clamp(band, 0, 2)];
    const int lower = band <= 0 ? 0 : NearestBin(range.lowHz, binWidth);
    // The outermost stored bins serve only as neighbours in onsOnsetComp. At 20 Hz per bin the
    // middle band stores bins 39 to 110 and scores 40 to 109.
    lowerBin_ = std::max(lower - 1, 0);
    upperBin_ = NearestBin(range.highHz, binWidth) + 1;
    bandWidth_ = upperBin_ - lowerBin_;
    for (auto& spectrum : history_)
        spectrum.assign(bandWidth_, 0.0f);
    peakLags_.reserve(numFrames_);
    peakValues_.reserve(numFrames_);
}

float COnset::onsOnsetComp(const float* spectrum, int frameIndex) {
    std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
    std::copy_n(spectrum + lowerBin_, bandWidth_, history_[0].begin());
    if (frameIndex <= 2)
        return 0.0f;
    const float* s0 = history_[0].data();
    const float* s1 = history_[1].data();
    const float* s2 = history_[2].data();
    const float* s3 = history_[3].data();
    float sum = 0.0f;
    for (int k = 1; k < bandWidth_ - 1; ++k) {
        const float reference = std::max({s2[k - 1], s2[k], s2[k + 1], s3[k]});
        const float floor = std::min({s0[k - 1], s0[k], s0[k + 1]});
        // The rise is tested one frame late, in s1, so that s0 can confirm it. With reference 1,
        // s1[k] = 3 and s0 = 2, 4, 2 around k, the bin adds 4 - 1 = 3.
        if (s1[k] > reference && floor > reference)
            sum += std::max(s1[k], s0[k]) - reference;
    }
    return sum;
}

float COnset::onsOnsetProc(const float* onsetFunction) {
    const int f = numFrames_;
    autocorrelation_.zero();
    std::copy_n(onsetFunction, f, autocorrelation_.data());
    autocorrelator_.compute(autocorrelation_.data(), autocorrelation_.data());
    FindPeaks(autocorrelation_.data(), f, peakLags_, peakValues_);
    return onsReliability();
}

void COnset::FindPeaks(const float* r, int numFrames, std::vector<int>& lags, std::vector<float>& values) {
    const int f = numFrames;
    // Peaks are looked for only after the first dip, past the lobe around lag 0.
    int m = 2;
    if (f - 2 >= 3) {
        // Without a dip, only lag f - 2 is tested as a peak.
        m = f - 2;
        for (int lag = 2; lag <= f - 3; ++lag)
            if (r[lag] < r[lag - 1] && r[lag] < r[lag + 1]) {
                m = lag;
                break;
            }
    }
    lags.clear();
    values.clear();
    for (int i = m; i <= f - 2; ++i)
        if (r[i] > r[i - 1] && r[i] > r[i + 1]) {
            lags.push_back(i);
            values.push_back(r[i]);
        }
}

int COnset::CombLagsFor(int bestLag, int numFrames, int* out) {
    if (bestLag <= 0)
        return 0;
    // Lag 40 with 100 frames: u = 2 and w = 2 give the comb 20, 40, 80. Lags up to 25 get no
    // sub-multiples.
    const int u = int(std::ceil(float(bestLag) / 25.0f));
    const int w = (numFrames - 1) / bestLag;
    int count = 0;
    for (int i = 0; i <= u - 2; ++i)
        out[count++] = int((1.0f / float(u - i)) * float(bestLag));
    for (int j = 1; j <= w; ++j)
        out[count++] = j * bestLag;
    return count;
}

void COnset::ZeroCombPeaks(const int* combLags, int combSize, const std::vector<int>& lags,
                           std::vector<float>& values) {
    // Each peak is compared with the comb lags at h - 1, h and h + 1. An index before the
    // first comb lag matches nothing, and one past the array counts as lag 0, like the
    // array's unused entries.
    auto combAt = [&](int h) { return h >= 0 && h < combSize ? combLags[h] : 0; };
    int h = 0;
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const int p = lags[j];
        if (p > combAt(h))
            ++h;
        if (p == combAt(h) || p == combAt(h + 1) || (h >= 1 && p == combAt(h - 1))) {
            values[j] = 0.0f;
            ++h;
        }
    }
}

float COnset::CombValue(int lag) const {
    const float* r = autocorrelation_.data();
    return std::max({r[lag - 1], r[lag], r[lag + 1]});
}

float COnset::onsGetRelComp() {
    float maximum = 0.0f;
    // When no peak value is above 0, bestLag_ keeps its earlier lag, so a second pass with nothing
    // left rates the same comb again.
    for (std::size_t i = 0; i < peakValues_.size(); ++i)
        if (peakValues_[i] > maximum) {
            maximum = peakValues_[i];
            bestLag_ = peakLags_[i];
        }
    combCount_ = CombLagsFor(bestLag_, numFrames_, combLags_.data());
    float sum = 0.0f;
    for (int i = 0; i < combCount_; ++i)
        sum += CombValue(combLags_[i]);
    // The sum over u - 1 + w lags; no comb gives 0.
    return combCount_ != 0 ? sum / float(combCount_) : 0.0f;
}

float COnset::onsReliability() {
    const float c1 = onsGetRelComp();
    // Saved before the second pass, which may move bestLag_ to another peak.
    beatInterval_ = bestLag_;
    // Take the first comb's peaks away: the second strength rates what remains.
    ZeroCombPeaks(combLags_.data(), numFrames_, peakLags_, peakValues_);
    const float c2 = onsGetRelComp();
    // The tiny terms avoid dividing by 0; two zero strengths give 1.
    return float((double(c1) + 1e-37) / (double(c2) + 1e-37));
}

void COnset::onsGetIntersec(int, int hopSize) {
    // Scales in place, so call it once per analysis: 40 frames at hop 256 become 10240 samples. A
    // missing interval turns into -hopSize, which the getter reports as -1.
    beatInterval_ *= hopSize;
}
