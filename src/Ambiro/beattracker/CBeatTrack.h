#pragma once
// Seven grid hypotheses stand on the same current beat and differ in how far ahead they
// expect the next onset (0.5 to 6 unit periods). At every beat each looks for the onset
// nearest its expected position and smooths its match score; the best one corrects the
// common unit period and moves all grids on by one unit period. The unit grid (ratio 1)
// is the beat: its position becomes a beat mark.
#include "Ambiro/beattracker/CBeatTrackIf.h"

class CBeatTrack : public CBeatTrackIf {
public:
    CBeatTrack(CBeatMarks* onsetMarks, CBeatMarks* beatMarks, float bpm, int sampleRate);

    int Reset(float bpm, const stBeatGrid* grids, float exponent, int startPosition) override;
    int Reset(float bpm, float gain, const stBeatGrid* grids, float exponent, int startPosition) override;
    int GetState(stBeatGrid** grids, float* exponent) override;
    // Forward pass: beat marks from the grids' position to the last onset.
    int ProcessData() override;
    // Backward pass: beat marks from one unit period before the grids back to the start of
    // the audio; leaves the grids on the earliest beat.
    int ProcessDataBkwd() override;
    // First call builds the grids (with more than 5 onsets); second call runs the pre-pass
    // over all onsets. -1 when the onsets end before the widest grid's first expectation.
    int PreProcessData() override;
    // The phase 0 .. beatsPerBar - 1 whose beats carry the most energy x score; -1 when
    // beatsPerBar is below 1 or no phase has a sum above 0.
    int GetOnsetOffset(int beatsPerBar) override;
    void SetUseEnergyRatio(float ratio) override { energyRatio_ = ratio; }
    void SetBPMAdapt(int on) override { bpmAdapt_ = on; }

    // 1.0, 0.5 or 0.25 by the gaps around onset m (see the .cpp).
    float OnsetWeight(int m) const;
    float MatchExponent() const { return matchExponent_; }
    const stBeatGrid& Grid(int g) const { return grids_[g]; }
    int UnitGridIndex() const { return unitGridIndex_; }

private:
    // What a match step found: the best grid and how far its onset lay from where it was expected.
    struct Match {
        float score = 0.0f;
        float offset = 0.0f; // signed, samples
        float absOffset = 0.0f;
        int grid = 0;
        int onsetIndex = 0;
    };
    enum class Pass { Pre, Forward, Backward };

    void Init();
    // Both Reset forms: `deriveGain` derives the exponent gain and the scores from the onsets
    // (first form); otherwise `gain` is taken and the scores stay.
    int Reset(float bpm, float gain, const stBeatGrid* grids, float exponent, int startPosition,
              bool deriveGain);
    // One grid's match score for onset i at distance `off` from its expectation.
    float MatchScore(const stBeatGrid& g, int i, float off) const;
    Match FindBest(int fromIndex);
    Match FindBestBkwd(int fromIndex);
    Match FindBestIn(int fromIndex, bool backward);
    // Moves the grids by one unit period after a match step (the shared part of the passes).
    void Advance(Pass pass, const Match& best);
    // Beat-mark energy: the unit grid's onset, weighted, when within half a period of the beat.
    float BeatEnergy() const;
    float UnitScoreForMark() const;
    int StartPosition(int startPosition) const;
    stBeatGrid& Unit() { return grids_[unitGridIndex_]; }
    const stBeatGrid& Unit() const { return grids_[unitGridIndex_]; }
    // A pass can only move on while the unit period is at least one sample.
    bool CanAdvance() const;

    stBeatGrid grids_[kNumGrids] = {};
    float matchExponent_ = 1.0f;
    CBeatMarks* onsetMarks_;
    CBeatMarks* beatMarks_;
    bool initialised_ = false;
    int bpmAdapt_ = 1;
    int unitGridIndex_ = 0;
    int widestGridIndex_ = 0;
    int lastUnitOnsetIndex_ = 0;
    float sampleRate_;
    float initialBPM_;
    float exponentGain_ = 0.1f;
    float energyRatio_ = 0.0f;
};
