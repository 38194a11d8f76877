#pragma once
// The loop tempo estimator: one tempo for a stretch of mono audio (the beat tracker's
// pre-analysis buffer). Up to three frequency bands build an onset curve each; the beat
// interval of the most reliable band gives the tempo value, folded into 50 to 180.
#include "Ambiro/beattracker/BeatTrackerTypes.h"
#include "Ambiro/beattracker/COnset.h"
#include "dsp/AlignedFloats.h"
#include "dsp/RealFft.h"

#include <memory>
#include <vector>

class CDaLoopa {
public:
    // `bands` 0 to 3 (more count as 3; fewer when the sample rate cannot reach a band), `blockSize` FFT
    // frame in samples (a power of two), `hopSize` samples between frames, `numSamples`
    // samples of audio to analyse, `sampleRate` Hz. kBeatErrorInvalidArgument for a block
    // size that is not a power of two, a hop or sample rate below 1; kBeatErrorMemory.
    static int CreateInstance(CDaLoopa*& instance, int bands, int blockSize, int hopSize, int numSamples,
                              int sampleRate);
    static int DestroyInstance(CDaLoopa* instance);
    virtual ~CDaLoopa();

    // Analyses `numSamples` samples of `audio`.
    void Process(const float* audio);
    // The tempo value folded into 50 to 180; 0 when no band found an interval (or before Process).
    float GetBPM();

    int numFrames() const { return numFrames_; }
    const std::vector<float>& onsetCurve(int b) const { return onsetCurves_[b]; }

    // The band-count rule: a band is dropped when the Nyquist frequency cannot reach it.
    static int BandsFor(int requested, int sampleRate);
    // Folds a raw tempo value into 50 to 180 by octaves; 0 for a value that is not above 0 or not finite.
    static float FoldTempo(float raw);
    // The band with the highest score (ties to the higher band); -1 when no score is at
    // least 0 (all negative or not numbers).
    static int ChooseBand(const std::vector<float>& scores);

private:
    CDaLoopa(int bands, int blockSize, int hopSize, int numSamples, int sampleRate);

    int numBands_;
    int hopSize_;
    int numSamples_;
    int numFrames_;
    int sampleRate_;
    std::vector<std::unique_ptr<COnset>> bands_;
    dsp::RealFft fft_;
    dsp::AlignedFloats frame_;
    std::vector<float> bandScores_;
    std::vector<std::vector<float>> onsetCurves_;
    float binWidth_;
    float bpm_ = 0.0f;
};
