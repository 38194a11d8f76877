#pragma once
// The front end of the beat tracker: mixes the decoded audio to mono, computes a spectral
// onset function frame by frame (hop 256 samples), smooths it, picks onsets with adaptive
// thresholds and collects them as marks (position in samples, strength). Finishing
// flushes the look-ahead, merges marks closer than 50 ms and rescales their strengths to
// 0 .. 1. All memory is taken at construction. The onset distances of frames of the fed
// audio may come from a source that works them out ahead; the marks stay the same.
#include "Ambiro/beattracker/CFIRFilter.h"
#include "Ambiro/beattracker/COnsetDistance.h"
#include "Ambiro/beattracker/COnsetDistanceSource.h"
#include "Ambiro/beattracker/COnsetMarks.h"
#include "dsp/AlignedFloats.h"

#include <algorithm>
#include <memory>
#include <vector>

class COnsetTracking {
public:
    // Sizes derived from the sample rate R (Hz), integer arithmetic.
    struct Sizes {
        int frameSize;         // N: 2048 up to 48000 Hz, 4096 above
        int filterTaps;        // M = R x 96 / 256000
        int averaging;         // L = R x 384 / 256000 + 1, frames
        int lookAhead;         // L / 2, frames
        int masking;           // W = R x 120 / 256000, frames
        int markOffset;        // R x 11 / 1000, samples
        int mergeDistance;     // D = R / 20, samples
        int riseSpan;          // E = D / 256, frames
        int levelHistory;      // E + L / 2, frames
        int adaptationSamples; // 6000 ms in samples
    };
    static Sizes SizesFor(int sampleRate);
    static constexpr int kHop = 256;        // samples between frames
    static constexpr int kMaxBlock = 32768; // samples per channel the input buffer takes at once

    // kBeatErrorSampleRate below 11025 Hz, kBeatErrorChannels below 1 channel, kBeatErrorMemory.
    static int CreateInstance(COnsetTracking*& instance, int sampleRate, int numChannels);
    // kBeatErrorInvalidArgument for a null instance; otherwise destroys it and clears the reference.
    static int DestroyInstance(COnsetTracking*& instance);
    virtual ~COnsetTracking();

    // The mono mix of `numSamples` samples from `offset` of each of `numChannels`
    // non-interleaved `channels` (their mean) into `out`.
    static void MixToMono(const float* const* channels, int numChannels, int offset, int numSamples,
                          float* out);
    // Takes the distances of frames of the fed audio from `source` (null: none) where it has
    // them. The source must outlive its use here.
    void SetDistanceSource(COnsetDistanceSource* source) { source_ = source; }

    // Takes the frames from the next one up to `endFrame` (exclusive) from the source alone,
    // without their audio, for as long as it has them; the audio waiting is dropped. Returns
    // the first frame not taken, or -1, with nothing changed, when no frame was taken. The
    // audio fed next must start at ResumeSample(that frame).
    int SkipFromSource(int endFrame);
    // Where the audio fed after a skip to `frame` starts: the two frames' hops before it,
    // which its distance is measured against (fewer at the very start).
    static int ResumeSample(int frame) { return std::max(0, frame - 2) * kHop; }
    // Appends `numSamples` samples of each of the numChannels non-interleaved `channels`
    // (mixed to mono by their mean) and processes every complete frame; a null `channels`
    // processes what is waiting. Blocks longer than kMaxBlock are taken in parts.
    int Process(const float* const* channels, int numSamples);
    // Flushes the look-ahead with silence, merges near marks and rescales their strengths.
    int FinishProcessing();
    stBeatInfoEntry* GetMarkBuffer();
    COnsetMarks& Marks() { return *marks_; }
    int FrameCount() const { return frameCount_; }
    int InputFill() const { return inputFill_; }

    // The cluster step of FinishProcessing over any mark store: merges every mark within
    // `mergeDistance` samples into the strongest, then rewrites the store with one mark per
    // cluster whose strength is 1 - exp(-3 x cluster energy / largest cluster energy).
    static void ClusterMarks(CBeatMarks& marks, int mergeDistance);

private:
    COnsetTracking(int sampleRate, int numChannels);
    // Appends the mono mix of `numSamples` samples from `offset`; silence when `channels` is null.
    void Append(const float* const* channels, int offset, int numSamples);
    // `fedAudio`: the frame holds fed samples only (no flushing silence).
    void ProcessFrame(bool fedAudio);
    // The onset function's step for the next frame, of the level of its first kHop samples
    // and its distance.
    void AdvanceFrame(float level, float distance);
    // The distance of frame `index` (at `frame`) worked out here.
    float MeasureDistance(int index, const float* frame);
    float Peakpicking();

    Sizes sizes_;
    int numChannels_;
    float sampleRate_;

    std::vector<float> levelHistory_; // per-frame peak level, oldest first
    float acceptedRiseSum_ = 0.0f, acceptedRiseCount_ = 0.0f;
    float rejectedRiseSum_ = 0.0f, rejectedRiseCount_ = 0.0f;
    float lastOnsetValue_ = 0.0f;
    float lastMarkStrength_ = 1.0f;
    int candidatePosition_ = 0;
    float candidateStrength_ = 0.0f;
    std::unique_ptr<COnsetMarks> marks_;
    std::vector<float> maskingWindow_;
    float lastScore_ = 0.0f;
    int lastOnsetFrame_ = 0;
    float lastMinimum_ = 0.0f;
    std::vector<float> onsetHistory_; // smoothed onset function, L values, oldest first
    float runningMean_ = 0.0f;
    float inverseAveraging_;
    COnsetDistance distance_;
    // The index of the frame distance_ has measured the two frames before; any other frame
    // has it measure them again first.
    int measuredNext_ = 0;
    COnsetDistanceSource* source_ = nullptr;
    std::unique_ptr<OnsetTracking::CFIRFilter, int (*)(OnsetTracking::CFIRFilter*)> filter_;
    int samplesSinceAdaptation_ = 0;
    int frameCount_ = 0;
    // Mono samples not yet consumed: inputFill_ of them from inputStart_, after up to
    // kHistory consumed ones (the two frames before the next, for MeasureDistance).
    static constexpr int kHistory = 2 * kHop;
    dsp::AlignedFloats input_;
    int inputStart_ = 0;
    int inputFill_ = 0;
    // After a skip: the samples still to come that are history, not new frames.
    int pendingHistory_ = 0;
};
