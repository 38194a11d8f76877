/*
 * Turns fed audio into onset marks, a starting tempo and finally beat marks. PreAnalysis passes
 * each block to the onset tracker and also collects a mono sum for the loop estimator.
 * FinishPreAnalysis runs once, builds the grid tracker on the finished onset marks and stores its
 * settled grids and match exponent; SetPreAnalysisResult reaches the same state from saved data.
 * Process then reloads that stored state, so repeated runs start alike, and fills the beat mark
 * store that the getters read.
 */
#include "Ambiro/beattracker/CBeatTracker.h"

#include "Ambiro/beattracker/CDaLoopa.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

constexpr int kBufferSeconds = 24;
constexpr int kInitialBeatMarkRoom = 8192;
// The loop estimator needs at least two of its 2048-sample frames.
constexpr int kMinLoopSamples = 4096;
constexpr int kLoopBands = 3;
constexpr int kLoopBlock = 2048;
constexpr int kLoopHop = 256;

// One ratio between the final estimate and the loop estimate, with the time signature index it
// votes for. Several ratios share an index: 0.75 and 1.5 both give 2, and a plain octave (2.0 or
// 0.5) gives 0 just as 1.0 does.
struct TimeSignatureCandidate {
    double ratio; // of the loop estimate
    int index;
};
// Tried in this order; a later candidate wins only when strictly nearer.
constexpr TimeSignatureCandidate kTimeSignatures[] = {{1.0, 0}, {1.25, 1}, {0.75, 2},
                                                      {1.5, 2}, {2.0, 0},  {0.5, 0}};

} // namespace

int CBeatTracker_If::CreateInstance(CBeatTracker_If*& instance, int sampleRate, int numChannels) {
    instance = nullptr;
    auto* tracker = new (std::nothrow) CBeatTracker(sampleRate, numChannels);
    if (!tracker)
        return kBeatErrorMemory;
    if (tracker->Initialise() != kBeatNoError) {
        delete tracker;
        return kBeatErrorMemory;
    }
    instance = tracker;
    return kBeatNoError;
}

int CBeatTracker_If::DestroyInstance(CBeatTracker_If*& instance) {
    if (!instance)
        return kBeatErrorInvalidArgument;
    delete instance;
    instance = nullptr;
    return kBeatNoError;
}

CBeatTracker::CBeatTracker(int sampleRate, int numChannels)
    : sampleRate_(sampleRate), numChannels_(numChannels), capacity_(0) {}

// Members go in reverse order of declaration: the grid tracker first, then the beat marks and the
// onset tracker whose marks it points to. Keep that order in the header.
CBeatTracker::~CBeatTracker() = default;

int CBeatTracker::Initialise() {
    COnsetTracking* tracking = nullptr;
    if (COnsetTracking::CreateInstance(tracking, sampleRate_, numChannels_) != kBeatNoError)
        return kBeatErrorMemory;
    onsetTracking_.reset(tracking);
    onsetMarks_ = &tracking->Marks();
    // Computed in 64 bits because 24 x sampleRate can exceed an int. At 44100 Hz the capacity is
    // 1058400 samples.
    const int64_t capacity = int64_t(kBufferSeconds) * sampleRate_;
    if (capacity > INT32_MAX)
        return kBeatErrorMemory;
    capacity_ = int(capacity);
    try {
        // Left uninitialised: only the samples written so far are ever read.
        preAnalysisBuffer_ = std::make_unique_for_overwrite<float[]>(std::size_t(capacity_));
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    return beatMarks_.GenerateInitialBuffers(kInitialBeatMarkRoom);
}

int CBeatTracker::Reset() {
    timeSignatureIdx_ = -1;
    onsetMarks_->Reset();
    beatMarks_.Reset();
    if (beatTrack_)
        beatTrack_->Reset(0.0f, beatGrids_, matchExponent_, 0);
    preAnalysisDone_ = false;
    initialBPMEstimate_ = 0.0f;
    // Zeroing the count is enough to empty the buffer, but the cached loop estimate belongs to the
    // old contents and must be dropped with it.
    numBufferedSamples_ = 0;
    loopEstimateValid_ = false;
    return kBeatNoError;
}

int CBeatTracker::PreAnalysis(const float* const* channels, int numFrames) {
    if (!channels || numFrames < 0 ||
        std::any_of(channels, channels + numChannels_, [](auto* c) { return !c; }))
        return kBeatErrorInvalidArgument;
    // The onset marks are final once the pre-analysis has finished.
    if (finished_)
        return kBeatErrorNotReady;

    // The channels are summed (not averaged) into the buffer until it holds 24 seconds.
    const int fit = std::min(numFrames, capacity_ - numBufferedSamples_);
    // Once the buffer is full this part is skipped while the onset tracker still gets whole
    // blocks. With 400 samples of room and a block of 1024, 400 are stored and all 1024 are
    // tracked.
    if (fit > 0) {
        float* out = preAnalysisBuffer_.get() + numBufferedSamples_;
        // The first channel is copied, not added, because the memory beyond the written samples is
        // uninitialised.
        std::copy_n(channels[0], fit, out);
        for (int c = 1; c < numChannels_; ++c)
            for (int i = 0; i < fit; ++i)
                out[i] += channels[c][i];
        numBufferedSamples_ += fit;
        loopEstimateValid_ = false;
    }
    onsetTracking_->Process(channels, numFrames);
    // Until the first onset the blocks are dropped: the buffer starts with the block that holds it.
    if (onsetMarks_->GetNumOfMarks() == 0) {
        // Checked after the onset tracker has seen the block, so the block that brings the first
        // onset is kept whole. Rewinding here also means silence at the start never fills the
        // buffer.
        numBufferedSamples_ = 0;
        loopEstimateValid_ = false;
    }
    return kBeatNoError;
}

int CBeatTracker::SkipAudioFromSource(int endFrame) {
    // The loop estimator reads the buffered audio itself: it must be full first.
    if (finished_ || !IsBPMEstimateReady())
        return -1;
    return onsetTracking_->SkipFromSource(endFrame);
}

bool CBeatTracker::IsBPMEstimateReady() const {
    // Equality suffices: PreAnalysis caps each copy at the remaining room, so the count cannot
    // pass the capacity.
    return numBufferedSamples_ == capacity_;
}

// Runs the estimator at most once per buffer state; PreAnalysis clears the flag whenever it
// changes the contents. If the estimator cannot be made, the result 0 is cached as well.
float CBeatTracker::LoopEstimate() {
    if (loopEstimateValid_)
        return loopEstimate_;
    CDaLoopa* loopa = nullptr;
    loopEstimate_ = 0.0f;
    if (CDaLoopa::CreateInstance(loopa, kLoopBands, kLoopBlock, kLoopHop, numBufferedSamples_, sampleRate_) ==
        kBeatNoError) {
        loopa->Process(preAnalysisBuffer_.get());
        loopEstimate_ = loopa->GetBPM();
        CDaLoopa::DestroyInstance(loopa);
    }
    loopEstimateValid_ = true;
    return loopEstimate_;
}

// Stores and returns the estimate without the doubling that FinishPreAnalysis applies: a loop
// estimate of 52 is 52 here and 104 there. Too few samples or a released buffer give 0.
float CBeatTracker::CalculateInitialBPMEstimate() {
    const bool enough = numBufferedSamples_ >= kMinLoopSamples && preAnalysisBuffer_;
    initialBPMEstimate_ = enough ? LoopEstimate() : 0.0f;
    return initialBPMEstimate_;
}

bool CBeatTracker::EnsureBeatTrack() {
    if (beatTrack_)
        return true;
    CBeatTrackIf* track = nullptr;
    // The returned code is not needed, since a null pointer already tells of failure. The estimate
    // passed here only matters at creation; later changes reach the tracker through its Reset.
    CBeatTrackIf::CreateInstance(track, onsetMarks_, &beatMarks_, initialBPMEstimate_, sampleRate_);
    beatTrack_.reset(track);
    return track != nullptr;
}

// GetState only lends the tracker's own grids, which move with every pass, so they are copied here
// as the starting point for later runs.
void CBeatTracker::SaveGridState() {
    stBeatGrid* grids = nullptr;
    const int count = beatTrack_->GetState(&grids, &matchExponent_);
    std::copy_n(grids, std::min(count, CBeatTrackIf::kNumGrids), beatGrids_);
}

// Example: estimate 90 against loop estimate 120 gives distances 30, 60 and then 0 at ratio 0.75,
// so the index is 2. On a tie the earlier candidate stays: 112.5 against 100 is 12.5 away from
// both 1.0 and 1.25 and gives 0.
int CBeatTracker::TimeSignatureFor(float estimate, float loopEstimate, int current) {
    double best = 1e38;
    for (const auto& candidate : kTimeSignatures) {
        const double distance = std::fabs(candidate.ratio * double(loopEstimate) - double(estimate));
        if (distance < best) {
            best = distance;
            current = candidate.index;
        }
    }
    return current;
}

float CBeatTracker::ReconcileEstimate(float estimate, float histogram, int numFilledBins) {
    // Without a single filled bin the histogram says nothing: keep the estimate.
    if (numFilledBins == 0)
        histogram = estimate;
    // Relative to the estimate, which must therefore be above 0. For 100, a histogram value of 95
    // agrees at 0.95 and the estimate stays; 90 agrees at 0.90 and replaces it.
    const float agreement = float(1.0 - std::fabs(double(estimate) - double(histogram)) / double(estimate));
    if (agreement < 0.94f)
        estimate = histogram;
    // Brings a value from the lower octave back up: estimate 100 with histogram 50 first becomes
    // 50, then 100 again.
    if (!(estimate > 55.0f))
        estimate *= 2.0f;
    return estimate;
}

int CBeatTracker::FinishPreAnalysis(bool useLoopEstimate) {
    if (finished_)
        return kBeatErrorNotReady;
    // Set before any work, so a second call is refused even if this one fails further down. It
    // also keeps PreAnalysis from writing to the buffer released below.
    finished_ = true;

    float loop = 0.0f;
    initialBPMEstimate_ = 0.0f;
    const bool enough = numBufferedSamples_ >= kMinLoopSamples && preAnalysisBuffer_;
    if (useLoopEstimate && enough) {
        loop = LoopEstimate();
        if (!(loop > 55.0f))
            loop *= 2.0f;
        initialBPMEstimate_ = loop;
    }
    if (!useLoopEstimate || enough)
        preAnalysisBuffer_.reset();

    // The grid tracker is built from the onset marks, so these must be complete before it is
    // created.
    onsetTracking_->FinishProcessing();
    onsetMarkBuffer_ = onsetTracking_->GetMarkBuffer();

    CBeatTrackIf* track = nullptr;
    if (CBeatTrackIf::CreateInstance(track, onsetMarks_, &beatMarks_, initialBPMEstimate_, sampleRate_) !=
        kBeatNoError)
        return kBeatErrorMemory;
    // Replaces a grid tracker that EnsureBeatTrack may have made earlier.
    beatTrack_.reset(track);
    beatTrack_->SetUseEnergyRatio(0.0f);
    beatTrack_->SetBPMAdapt(1);
    beatTrack_->PreProcessData(); // builds the grids
    beatTrack_->PreProcessData(); // settles tempo and score over all onsets
    SaveGridState();
    // Must be set before the histogram, whose call to Process is refused without it, and after the
    // grids are saved, because Process loads them.
    preAnalysisDone_ = true;

    // Only the stored estimate is halved; `loop` keeps its value for the time signature. A loop of
    // 160 gives an estimate of 80, which matches ratio 0.5 and so index 0.
    if (initialBPMEstimate_ > 150.0f)
        initialBPMEstimate_ *= 0.5f;
    const float estimate = initialBPMEstimate_;
    int filledBins = 0;
    float histogram = CalculateBeatHistogram(filledBins);
    if (histogram > 150.0f)
        histogram *= 0.5f;
    // Without a loop estimate there is nothing to reconcile: the estimate stays 0 and the time
    // signature index keeps its value.
    if (estimate > 0.0f) {
        initialBPMEstimate_ = ReconcileEstimate(estimate, histogram, filledBins);
        timeSignatureIdx_ = TimeSignatureFor(initialBPMEstimate_, loop, timeSignatureIdx_);
    }
    // The histogram pass above ran with a ratio of 0; later runs of Process use this one.
    beatTrack_->SetUseEnergyRatio(0.05f);
    return kBeatNoError;
}

// Runs a full tracking pass and counts the beat periods of its marks. Those marks stay in the
// store until the next Process. If Process refuses, as with 6 or fewer onsets, an empty store
// leads to 0 with no filled bin.
float CBeatTracker::CalculateBeatHistogram(int& numFilledBins) {
    // Beat periods in steps of 50 samples: bin 0 stands for a tempo value of 240, the last for 50.
    const float steps = 0.6f * float(sampleRate_);
    const int lo = int(std::floor(steps / 240.0f));
    const int hi = int(steps / 50.0f);
    std::vector<int> bins(hi - lo + 1, 0);

    Process(1.1f, 0, false, true);
    for (int i = 0; i < beatMarks_.GetNumOfMarks(); ++i) {
        const float tempo = beatMarks_.Entry(i).tempo;
        if (!(tempo > 50.0f && tempo < 240.0f))
            continue;
        // At 44100 Hz `steps` is 26460 and `lo` is 110, so a tempo value of 120 falls at 220.5, is
        // floored to 220 and lands in bin 110.
        const int bin = int(std::floor(steps / tempo)) - lo;
        if (bin >= 0 && bin < int(bins.size()))
            ++bins[bin];
    }
    int chosen = -1;
    int maximum = 0;
    numFilledBins = 0;
    for (int b = 0; b < int(bins.size()); ++b) {
        if (bins[b] > 0)
            ++numFilledBins;
        // Strictly greater, so among equally full bins the shortest period, meaning the fastest
        // tempo, wins.
        if (bins[b] > maximum) {
            maximum = bins[b];
            chosen = b;
        }
    }
    if (chosen < 0)
        return 0.0f;
    // Inverse of the binning, in whole numbers: step 220 at 44100 Hz gives 2646000 / 22000, cut to
    // 120.
    return float(int64_t(60) * sampleRate_ / (int64_t(lo + chosen) * 100));
}

int CBeatTracker::Process(float exponentGain, int startPosition, bool keepBackwardMarks, bool bpmAdapt) {
    if (!preAnalysisDone_ || onsetMarks_->GetNumOfMarks() <= 6)
        return kBeatErrorNotReady;
    if (!EnsureBeatTrack())
        return kBeatErrorMemory;
    auto resetGrids = [&] {
        // A gain of 0 selects the Reset form that derives the gain from the onsets.
        if (exponentGain != 0.0f)
            beatTrack_->Reset(initialBPMEstimate_, exponentGain, beatGrids_, matchExponent_, startPosition);
        else
            beatTrack_->Reset(initialBPMEstimate_, beatGrids_, matchExponent_, startPosition);
    };
    resetGrids();
    beatMarks_.Reset();
    beatTrack_->SetBPMAdapt(bpmAdapt ? 1 : 0);
    // The backward pass finds the first beat; the forward pass then runs from there.
    beatTrack_->ProcessDataBkwd();
    // Either the backward marks stay and the grids return to the start position for the forward
    // pass to continue from there, or the marks are dropped and the grids stay on the earliest
    // beat, so that the forward pass writes every beat itself.
    if (keepBackwardMarks)
        resetGrids();
    else
        beatMarks_.Reset();
    beatTrack_->ProcessData();
    beatMarks_.GetMarkBuffer(beatMarkBuffer_);
    return kBeatNoError;
}

int CBeatTracker::GetNumBeatMarks() const {
    return preAnalysisDone_ ? beatMarks_.GetNumOfMarks() : 0;
}

int CBeatTracker::GetBeatMark(stBeatInfo* info, int index) const {
    if (!info || !beatMarkBuffer_ || index < 0 || index >= beatMarks_.GetNumOfMarks())
        return kBeatErrorInvalidArgument;
    const stBeatInfoEntry& mark = beatMarks_.Entry(index);
    *info = {mark.position, mark.tempo, mark.score};
    return kBeatNoError;
}

// Averages the tempo around the most common value, so that outliers do not pull on it. For 100,
// 101, 102 and 140 the first bin holds three marks, the window is 97.5 to 107.5 and the result is
// 101. Without marks no bin fills and the result is 0.
float CBeatTracker::GetOverallTempo() const {
    const int n = GetNumBeatMarks();
    float minimum = 500.0f;
    float maximum = 0.0f;
    for (int i = 0; i < n; ++i) {
        minimum = std::min(minimum, beatMarks_.Entry(i).tempo);
        maximum = std::max(maximum, beatMarks_.Entry(i).tempo);
    }
    // Tempo bins 5 wide; the mean over the modal bin and its neighbours.
    const int binCount = std::max(int((maximum - minimum) / 5.0f + 1.5f), 1);
    std::vector<int> bins(binCount, 0);
    for (int i = 0; i < n; ++i) {
        // Rounds to the nearest bin centre, so bin b covers about 2.5 either side of minimum + 5b.
        const int bin = int((beatMarks_.Entry(i).tempo - minimum) / 5.0f + 0.5f);
        if (bin >= 0 && bin < binCount)
            ++bins[bin];
    }
    int modal = -1;
    int most = 0;
    for (int b = 0; b < binCount; ++b)
        if (bins[b] > most) {
            most = bins[b];
            modal = b;
        }
    // The window reaches from 2.5 below the modal centre to 7.5 above it, which takes in the modal
    // bin and the next higher one.
    const float lo = 5.0f * float(modal) + minimum - 2.5f;
    const float hi = lo + 10.0f;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const float tempo = beatMarks_.Entry(i).tempo;
        if (tempo >= lo && tempo <= hi) {
            sum += tempo;
            ++count;
        }
    }
    return count > 0 ? float(sum / count) : 0.0f;
}

int CBeatTracker::GetFirstDownBeatEstimate(int beatsPerBar) {
    if (!preAnalysisDone_ || !beatTrack_)
        return -1;
    return beatTrack_->GetOnsetOffset(beatsPerBar);
}

int CBeatTracker::GetPreAnalysisResult(stBeatInfoEntry*& onsetMarkArray, int* numOnsetMarks,
                                       stBeatGrid*& grids, int* numGrids, float* exponent) {
    if (!preAnalysisDone_)
        return kBeatErrorNotReady;
    if (!numOnsetMarks || !numGrids || !exponent)
        return kBeatErrorInvalidArgument;
    onsetMarks_->GetMarkBuffer(onsetMarkArray);
    *numOnsetMarks = onsetMarks_->GetNumOfMarks();
    // Lent, not copied: the array belongs to this object, and a later SaveGridState overwrites it.
    grids = beatGrids_;
    *numGrids = CBeatTrackIf::kNumGrids;
    *exponent = matchExponent_;
    return kBeatNoError;
}

// Restores a saved pre-analysis in place of feeding audio. The grid count is ignored, so `grids`
// must point to a full set of kNumGrids entries.
int CBeatTracker::SetPreAnalysisResult(const stBeatInfoEntry* onsetMarkArray, int numOnsetMarks,
                                       const stBeatGrid* grids, int, float exponent) {
    if (!grids)
        return kBeatErrorInvalidArgument;
    if (!EnsureBeatTrack())
        return kBeatErrorMemory;
    const int result = onsetMarks_->PutBuffers(onsetMarkArray, numOnsetMarks);
    if (result != kBeatNoError)
        return result;
    onsetMarks_->GetMarkBuffer(onsetMarkBuffer_);
    // The marks have to be in place first, because Reset with start position 0 picks its start
    // from them and derives the gain from them.
    beatTrack_->Reset(initialBPMEstimate_, grids, exponent, 0);
    // Read back from the tracker instead of copied from the arguments, so the stored state is what
    // Reset made of them.
    SaveGridState();
    preAnalysisDone_ = true;
    return kBeatNoError;
}

// Reloads the stored grids under the new tempo value but runs no pass; Process hands the value on
// at its next run.
int CBeatTracker::SetInitialBPMEstimate(float bpm) {
    if (!EnsureBeatTrack())
        return kBeatErrorMemory;
    initialBPMEstimate_ = bpm;
    beatTrack_->Reset(bpm, beatGrids_, matchExponent_, 0);
    return kBeatNoError;
}
