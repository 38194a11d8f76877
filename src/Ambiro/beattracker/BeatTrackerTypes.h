#pragma once
// Records and result codes shared by the beat tracker's classes. Positions are sample
// frames from the first frame handed to the tracker; tempo values are half the beats per
// minute of their period: a period of P samples has the tempo value 30 x sampleRate / P.
#include <cstdint>

enum BeatTrackerResult : int {
    kBeatNoError = 0,
    kBeatErrorMemory = 1000001,
    // The operation's precondition does not hold (pre-analysis not done, too few onsets,
    // buffers already made, the pre-analysis already finished).
    kBeatErrorNotReady = 5000002,
    // Null instance or pointer, index out of range, size mismatch.
    kBeatErrorInvalidArgument = 5000003,
    // The onset tracker's refusals: a sample rate below 11025 Hz, no channel.
    kBeatErrorSampleRate = 5000004,
    kBeatErrorChannels = 5000005,
};

// One onset or beat in a mark store. The layout is part of the tracker's interface:
// arrays of these records are handed out and taken back whole.
struct stBeatInfoEntry {
    int32_t position;       // sample frames
    float transitionEnergy; // onsets: strength; beats: energy of the onset matched there (0 when none)
    float tempo;            // beats: the grid's tempo value at that beat; onsets: 0
    float score;            // beats: the grid's match score; onsets: 0
};

// One beat mark as the tracker reports it.
struct stBeatInfo {
    int32_t position; // sample frames
    float tempo;      // tempo value (half BPM)
    float score;
};

// One grid hypothesis of the grid tracker.
struct stBeatGrid {
    int32_t onsetIndex;     // onset the grid last matched
    float position;         // current beat, samples
    float period;           // unit period x ratio, samples
    float expectedPosition; // where the next onset is expected (backward pass: the previous one), samples
    float ratio;            // multiple of the unit period
    float inverseRatio;
    float tempo; // tempo value, 30 x sampleRate x ratio / period
    float score; // smoothed match score
    float lastScore;
};

static_assert(sizeof(stBeatInfoEntry) == 16 && sizeof(stBeatInfo) == 12 && sizeof(stBeatGrid) == 36);
