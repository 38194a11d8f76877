#pragma once
// The beat tracker's driver. It owns the onset tracker (fed every block), a buffer of up
// to 24 seconds of the summed channels from the block of the first onset on (for the loop
// tempo estimator), the grid tracker and the store of beat marks.
#include "Ambiro/beattracker/CBeatMarks.h"
#include "Ambiro/beattracker/CBeatTrackIf.h"
#include "Ambiro/beattracker/CBeatTracker_If.h"
#include "Ambiro/beattracker/COnsetTracking.h"

#include <memory>
#include <vector>

class CBeatTracker final : public CBeatTracker_If {
public:
    CBeatTracker(int sampleRate, int numChannels);
    ~CBeatTracker() override;
    // Makes the onset tracker and the buffers; kBeatErrorMemory when one cannot be made.
    int Initialise();

    int Reset() override;
    void SetOnsetDistanceSource(COnsetDistanceSource* source) override {
        onsetTracking_->SetDistanceSource(source);
    }
    int PreAnalysis(const float* const* channels, int numFrames) override;
    int SkipAudioFromSource(int endFrame) override;
    int FinishPreAnalysis(bool useLoopEstimate) override;
    bool IsBPMEstimateReady() const override;
    float CalculateInitialBPMEstimate() override;
    int GetPreAnalysisResult(stBeatInfoEntry*& onsetMarkArray, int* numOnsetMarks, stBeatGrid*& grids,
                             int* numGrids, float* exponent) override;
    int SetPreAnalysisResult(const stBeatInfoEntry* onsetMarkArray, int numOnsetMarks,
                             const stBeatGrid* grids, int numGrids, float exponent) override;
    float GetInitialBPMEstimate() const override { return initialBPMEstimate_; }
    int SetInitialBPMEstimate(float bpm) override;
    int Process(float exponentGain, int startPosition, bool keepBackwardMarks, bool bpmAdapt) override;
    int GetNumBeatMarks() const override;
    float GetOverallTempo() const override;
    int GetFirstDownBeatEstimate(int beatsPerBar) override;
    int GetBeatMark(stBeatInfo* info, int index) const override;
    int GetTimeSignatureIdx() const override { return timeSignatureIdx_; }

    // The tempo value of the most frequent beat period over a tracking pass with tempo
    // adaptation; `numFilledBins` the number of periods that occur. 0 when none does.
    float CalculateBeatHistogram(int& numFilledBins);
    // The estimate E (a tempo value above 0) checked against the histogram's tempo value:
    // a histogram within 6 % of E keeps E, a farther one replaces it, and a histogram
    // with no filled bin keeps E; a result of 55 or less is doubled.
    static float ReconcileEstimate(float estimate, float histogram, int numFilledBins);
    // The time signature index (0, 1 or 2) whose ratio k of the loop estimate L lies
    // nearest to E; `current` when no candidate is nearer than 1e38.
    static int TimeSignatureFor(float estimate, float loopEstimate, int current);
    int BufferedSamples() const { return numBufferedSamples_; }

private:
    // The loop estimator over the buffered samples (raw, before any doubling).
    float LoopEstimate();
    bool EnsureBeatTrack();
    void SaveGridState();

    float initialBPMEstimate_ = 0.0f;
    // capacity_ samples, of which the first numBufferedSamples_ are written; null once released.
    std::unique_ptr<float[]> preAnalysisBuffer_;
    stBeatGrid beatGrids_[CBeatTrackIf::kNumGrids] = {};
    float matchExponent_ = 1.0f;
    bool preAnalysisDone_ = false;
    stBeatInfoEntry* onsetMarkBuffer_ = nullptr;
    stBeatInfoEntry* beatMarkBuffer_ = nullptr;
    int sampleRate_;
    int numChannels_;
    int capacity_; // 24 seconds, samples
    int numBufferedSamples_ = 0;
    int timeSignatureIdx_ = -1;
    // The loop estimate of the current buffer contents, kept so that the estimate asked
    // for when the buffer filled is not computed again when the pre-analysis finishes.
    bool loopEstimateValid_ = false;
    float loopEstimate_ = 0.0f;
    struct DestroyOnsetTracking {
        void operator()(COnsetTracking* p) const { COnsetTracking::DestroyInstance(p); }
    };
    struct DestroyBeatTrack {
        void operator()(CBeatTrackIf* p) const { CBeatTrackIf::DestroyInstance(p); }
    };
    bool finished_ = false; // FinishPreAnalysis has run: the onset tracker takes no more audio
    std::unique_ptr<COnsetTracking, DestroyOnsetTracking> onsetTracking_;
    COnsetMarks* onsetMarks_ = nullptr;
    CBeatMarks beatMarks_;
    std::unique_ptr<CBeatTrackIf, DestroyBeatTrack> beatTrack_;
};
