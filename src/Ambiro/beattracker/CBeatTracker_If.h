#pragma once
// The beat tracker: turns the decoded audio of one track into a tempo. Feed it block by
// block with PreAnalysis, finish the pre-analysis, run Process and read the beat marks.
// Positions are sample frames from the first frame fed; tempo values are half the beats
// per minute (30 x sampleRate / period in samples). Results are BeatTrackerResult codes.
#include "Ambiro/beattracker/BeatTrackerTypes.h"

class COnsetDistanceSource;

class CBeatTracker_If {
public:
    // `sampleRate` in Hz (at least 11025), `numChannels` at least 1. kBeatErrorMemory
    // when the tracker cannot be made (any refusal of the onset tracker included).
    static int CreateInstance(CBeatTracker_If*& instance, int sampleRate, int numChannels);
    // kBeatErrorInvalidArgument for a null instance; otherwise destroys it and clears the reference.
    static int DestroyInstance(CBeatTracker_If*& instance);

    virtual int Reset() = 0;
    // Takes the onset distances of frames of the audio fed from `source` where it has them
    // (COnsetDistanceSource.h): the same results, with less work here. Null: none. The
    // source must outlive the pre-analysis.
    virtual void SetOnsetDistanceSource(COnsetDistanceSource* source) = 0;
    // `channels`: numChannels pointers to `numFrames` non-interleaved samples each.
    virtual int PreAnalysis(const float* const* channels, int numFrames) = 0;
    virtual int FinishPreAnalysis(bool useLoopEstimate) = 0;
    // Once the estimate is ready, takes the frames from the next one up to `endFrame` from
    // the onset distance source alone, without their audio, for as long as it has them: the
    // same results without the audio's decode. Returns the first frame not taken; the audio
    // fed next must start at COnsetTracking::ResumeSample(it). -1, with nothing changed,
    // when no frame was taken.
    virtual int SkipAudioFromSource(int endFrame) = 0;
    // True once 24 seconds, counted from the block of the first onset, are buffered.
    virtual bool IsBPMEstimateReady() const = 0;
    virtual float CalculateInitialBPMEstimate() = 0;
    virtual int GetPreAnalysisResult(stBeatInfoEntry*& onsetMarkArray, int* numOnsetMarks, stBeatGrid*& grids,
                                     int* numGrids, float* exponent) = 0;
    virtual int SetPreAnalysisResult(const stBeatInfoEntry* onsetMarkArray, int numOnsetMarks,
                                     const stBeatGrid* grids, int numGrids, float exponent) = 0;
    virtual float GetInitialBPMEstimate() const = 0;
    virtual int SetInitialBPMEstimate(float bpm) = 0;
    virtual int Process(float exponentGain, int startPosition, bool keepBackwardMarks, bool bpmAdapt) = 0;
    virtual int GetNumBeatMarks() const = 0;
    virtual float GetOverallTempo() const = 0;
    virtual int GetFirstDownBeatEstimate(int beatsPerBar) = 0;
    virtual int GetBeatMark(stBeatInfo* info, int index) const = 0;
    virtual int GetTimeSignatureIdx() const = 0;

protected:
    // Instances end only through DestroyInstance.
    virtual ~CBeatTracker_If() = default;
};
