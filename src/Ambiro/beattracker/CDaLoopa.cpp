#include "Ambiro/beattracker/CDaLoopa.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// The upper edges of the bands (Hz): band k needs a Nyquist frequency of at least kBandTops[k].
constexpr double kBandTops[] = {200.0, 2200.0, 15000.0};

} // namespace

int CDaLoopa::BandsFor(int requested, int sampleRate) {
    const double nyquist = sampleRate * 0.5;
    // At most the three bands there are; a request of 0 or less means none.
    int n = std::clamp(requested, 0, 3);
    while (n > 0 && nyquist < kBandTops[n - 1])
        --n;
    return n;
}

float CDaLoopa::FoldTempo(float raw) {
    if (!(raw > 0.0f) || !std::isfinite(raw))
        return 0.0f;
    while (raw > 180.0f)
        raw *= 0.5f;
    while (raw < 50.0f)
        raw *= 2.0f;
    return raw;
}

int CDaLoopa::ChooseBand(const std::vector<float>& scores) {
    // Without a band at or above 0 there is no choice: the estimate is then 0.
    int best = -1;
    float maximum = 0.0f;
    for (int b = 0; b < int(scores.size()); ++b)
        if (scores[b] >= maximum) {
            maximum = scores[b];
            best = b;
        }
    return best;
}

CDaLoopa::CDaLoopa(int bands, int blockSize, int hopSize, int numSamples, int sampleRate)
    : numBands_(BandsFor(bands, sampleRate)), hopSize_(hopSize), numSamples_(std::max(numSamples, 0)),
      numFrames_(std::max(int(float(numSamples_ - blockSize) / float(hopSize)), 0)), sampleRate_(sampleRate),
      fft_(blockSize, dsp::WindowType::Blackman), frame_(blockSize), bandScores_(numBands_, 0.0f),
      onsetCurves_(numBands_, std::vector<float>(numFrames_, 0.0f)),
      binWidth_(float(sampleRate) / float(blockSize)) {
    for (int b = 0; b < numBands_; ++b)
        bands_.push_back(std::make_unique<COnset>(b, binWidth_, 4, numFrames_));
}

CDaLoopa::~CDaLoopa() = default;

int CDaLoopa::CreateInstance(CDaLoopa*& instance, int bands, int blockSize, int hopSize, int numSamples,
                             int sampleRate) {
    instance = nullptr;
    if (hopSize < 1 || sampleRate < 1)
        return kBeatErrorInvalidArgument;
    try {
        instance = new CDaLoopa(bands, blockSize, hopSize, numSamples, sampleRate);
    } catch (const std::invalid_argument&) {
        return kBeatErrorInvalidArgument;
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    return kBeatNoError;
}

int CDaLoopa::DestroyInstance(CDaLoopa* instance) {
    delete instance;
    return kBeatNoError;
}

void CDaLoopa::Process(const float* audio) {
    // Frame 0 is never handed to the bands, so it is not transformed either: curve
    // position f - 1 holds frame f and the last position stays 0.
    for (int f = 1; f < numFrames_; ++f) {
        fft_.magnitudes(audio + std::size_t(f) * hopSize_, frame_.data());
        for (int b = 0; b < numBands_; ++b)
            onsetCurves_[b][f - 1] = bands_[b]->onsOnsetComp(frame_.data(), f);
    }
    for (int b = 0; b < numBands_; ++b)
        bandScores_[b] = bands_[b]->onsOnsetProc(onsetCurves_[b].data());

    const int best = ChooseBand(bandScores_);
    if (best < 0) {
        bpm_ = 0.0f;
        return;
    }
    bands_[best]->onsGetIntersec(numSamples_, hopSize_);
    const int interval = bands_[best]->onsGetBeatInterval();
    // The tracker's tempo unit is half the beats per minute: 30 x sampleRate / interval.
    // (Scaling by 2^(b + 1) x 120 instead starts every estimate above the fold window, so
    // GetBPM always settled on the upper octave and songs came out at twice their tempo.)
    bpm_ = interval != 0 ? 30.0f * float(sampleRate_) / float(interval) : 0.0f;
}

float CDaLoopa::GetBPM() {
    bpm_ = FoldTempo(bpm_);
    return bpm_;
}
