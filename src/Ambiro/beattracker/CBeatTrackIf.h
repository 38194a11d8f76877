#pragma once
// The grid tracker's interface: follows the beat through the onset marks with seven grid
// hypotheses and writes one beat mark per beat.
#include "Ambiro/beattracker/BeatTrackerTypes.h"

class CBeatMarks;

class CBeatTrackIf {
public:
    static constexpr int kNumGrids = 7;

    // `onsetMarks` and `beatMarks` stay owned by the caller; `bpm` is a tempo value
    // (0: derive the period from the onsets); `sampleRate` in Hz.
    static int CreateInstance(CBeatTrackIf*& instance, CBeatMarks* onsetMarks, CBeatMarks* beatMarks,
                              float bpm, int sampleRate);
    static int DestroyInstance(CBeatTrackIf* instance);
    virtual ~CBeatTrackIf() = default;

    // Load seven grids and start a new pass at `startPosition` (samples; 0 chooses a
    // strong early onset). The first form derives the exponent gain from the onsets.
    virtual int Reset(float bpm, const stBeatGrid* grids, float exponent, int startPosition) = 0;
    virtual int Reset(float bpm, float gain, const stBeatGrid* grids, float exponent, int startPosition) = 0;
    // Hands out the grids (kept by the tracker) and the match exponent; returns the grid count.
    virtual int GetState(stBeatGrid** grids, float* exponent) = 0;
    virtual int ProcessData() = 0;
    virtual int ProcessDataBkwd() = 0;
    virtual int PreProcessData() = 0;
    virtual int GetOnsetOffset(int beatsPerBar) = 0;
    virtual void SetUseEnergyRatio(float ratio) = 0;
    virtual void SetBPMAdapt(int on) = 0;
};
