#include "Ambiro/beattracker/COnset.h"

#include <algorithm>
#include <cmath>

namespace {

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

COnset::COnset(int band, float binWidth, int historyLength, int numFrames)
    : numFrames_(std::max(numFrames, 0)), combLags_(numFrames_, 0),
      autocorrelator_(AutocorrelationLength(numFrames_)), history_(std::max(historyLength, 4)),
      autocorrelation_(autocorrelator_.length()) {
    const BandRange& range = kBandRanges[std::clamp(band, 0, 2)];
    const int lower = band <= 0 ? 0 : NearestBin(range.lowHz, binWidth);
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
    const float* r = autocorrelation_.data();

    // Peaks are looked for only after the first dip, past the lobe around lag 0.
    int m = 2;
    if (f - 2 >= 3) {
        m = f - 2;
        for (int lag = 2; lag <= f - 3; ++lag)
            if (r[lag] < r[lag - 1] && r[lag] < r[lag + 1]) {
                m = lag;
                break;
            }
    }
    peakLags_.clear();
    peakValues_.clear();
    for (int i = m; i <= f - 2; ++i)
        if (r[i] > r[i - 1] && r[i] > r[i + 1]) {
            peakLags_.push_back(i);
            peakValues_.push_back(r[i]);
        }
    reliability_ = onsReliability();
    return reliability_;
}

float COnset::CombValue(int lag) const {
    const float* r = autocorrelation_.data();
    return std::max({r[lag - 1], r[lag], r[lag + 1]});
}

float COnset::onsGetRelComp() {
    float maximum = 0.0f;
    for (std::size_t i = 0; i < peakValues_.size(); ++i)
        if (peakValues_[i] > maximum) {
            maximum = peakValues_[i];
            bestLag_ = peakLags_[i];
        }
    combCount_ = 0;
    if (bestLag_ <= 0)
        return 0.0f; // no peak yet: no comb
    const int u = int(std::ceil(float(bestLag_) / 25.0f));
    const int w = (numFrames_ - 1) / bestLag_;
    float sum = 0.0f;
    // Sub-multiples best/u .. best/2, then the multiples up to the end of the function.
    for (int i = 0; i <= u - 2; ++i) {
        const int lag = int((1.0f / float(u - i)) * float(bestLag_));
        combLags_[combCount_++] = lag;
        sum += CombValue(lag);
    }
    for (int j = 1; j <= w; ++j) {
        const int lag = j * bestLag_;
        combLags_[combCount_++] = lag;
        sum += CombValue(lag);
    }
    const int terms = u - 1 + w;
    return terms != 0 ? sum / float(terms) : 0.0f;
}

float COnset::onsReliability() {
    const float c1 = onsGetRelComp();
    beatInterval_ = bestLag_;
    // Take the first comb's peaks away. The walk compares each peak with the comb lags at
    // h - 1, h and h + 1; an index before the first comb lag matches nothing, and one past
    // the comb array counts as lag 0, like the unused entries of the array.
    auto combAt = [this](int h) { return h >= 0 && h < numFrames_ ? combLags_[h] : 0; };
    int h = 0;
    for (std::size_t j = 0; j < peakLags_.size(); ++j) {
        const int p = peakLags_[j];
        if (p > combAt(h))
            ++h;
        if (p == combAt(h) || p == combAt(h + 1) || (h >= 1 && p == combAt(h - 1))) {
            peakValues_[j] = 0.0f;
            ++h;
        }
    }
    const float c2 = onsGetRelComp();
    return float((double(c1) + 1e-37) / (double(c2) + 1e-37));
}

void COnset::onsGetIntersec(int, int hopSize) {
    beatInterval_ *= hopSize;
}
