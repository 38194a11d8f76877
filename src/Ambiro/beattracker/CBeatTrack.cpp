/*
 * Follows the beat through a list of onsets with several grids that share one position but expect
 * their next onset at different multiples of a unit period. Each step scores the grids against the
 * onsets nearest their expectations, then moves them all by one unit period, corrected by the best
 * grid's miss. PreProcessData lays out the grids and follows the onsets as far as they reach;
 * Reset loads a grid state and picks a start, from which ProcessDataBkwd walks towards the first
 * frame and ProcessData towards the last onset. The sharpness of matching, matchExponent_, carries
 * over from step to step.
 */
#include "Ambiro/beattracker/CBeatTrack.h"

#include "Ambiro/beattracker/CBeatMarks.h"
#include "Ambiro/beattracker/SampleMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Multiples of the unit period the grids expect their next onset at, in grid order.
constexpr float kGridRatios[CBeatTrackIf::kNumGrids] = {4.0f, 2.0f, 1.0f, 0.5f, 6.0f, 3.0f, 1.5f};
// The smallest match score (and forward correction) a step keeps, so that no later
// division or power meets an exact 0.
constexpr double kScoreFloor = 5.8774718e-37;
// Smaller corrections become exactly 0 in the pre-pass, whereas the other passes raise them to
// kScoreFloor with the sign kept.
constexpr float kPrePassFloor = 1.1754944e-38f;
// The exponent update divides by the square of 1 - score, which grows without bound as a score
// nears 1; this cap holds it.
constexpr float kMaxMatchExponent = 50.0f;
// The unit period of the grids when the onsets give none (a tempo value of 60, 120 BPM).
constexpr float kFallbackTempo = 60.0f;

} // namespace

int CBeatTrackIf::CreateInstance(CBeatTrackIf*& instance, CBeatMarks* onsetMarks, CBeatMarks* beatMarks,
                                 float bpm, int sampleRate) {
    // Cleared first, so that a refused or failed creation leaves the caller with null instead of
    // an old pointer.
    instance = nullptr;
    if (!onsetMarks || !beatMarks)
        return kBeatErrorInvalidArgument;
    instance = new (std::nothrow) CBeatTrack(onsetMarks, beatMarks, bpm, sampleRate);
    return instance ? kBeatNoError : kBeatErrorMemory;
}

int CBeatTrackIf::DestroyInstance(CBeatTrackIf* instance) {
    delete instance;
    return kBeatNoError;
}

CBeatTrack::CBeatTrack(CBeatMarks* onsetMarks, CBeatMarks* beatMarks, float bpm, int sampleRate)
    : onsetMarks_(onsetMarks), beatMarks_(beatMarks), sampleRate_(float(sampleRate)), initialBPM_(bpm) {}

float CBeatTrack::OnsetWeight(int m) const {
    // An onset followed by a gap more than about twice the one before it counts fully;
    // one whose next gap is merely longer by more than 50 ms half; all others a quarter.
    const float tolerance = 0.025f * sampleRate_;
    // The first onset has no gap before it, so prev is 0 and the + 1 in the divisors keeps the
    // quotients finite. At 44100 Hz the tolerance is 1102.5 samples: gaps of 10000 then 20000 give
    // 21103.5 / 10001, about 2.11, and so full weight.
    const float prev = float(onsetMarks_->GetMark(m) - onsetMarks_->GetMark(std::max(m - 1, 0)));
    const float next = float(onsetMarks_->GetMark(m + 1) - onsetMarks_->GetMark(m));
    const float u = (next - 2.0f * tolerance + 1.0f) / (prev + 1.0f) > 1.0f ? 0.5f : 0.25f;
    return (next + tolerance + 1.0f) / (prev + 1.0f) > 2.0f ? 1.0f : u;
}

void CBeatTrack::Init() {
    const float tempoSamples = 30.0f * sampleRate_;
    float period;
    float startScore = 0.4f;
    if (initialBPM_ != 0.0f) {
        // The initial value is a tempo value, not beats per minute: 60 at 44100 Hz gives 1323000 /
        // 60 = 22050 samples. It is used as given, without the folding below.
        period = tempoSamples / initialBPM_;
    } else {
        period = float(onsetMarks_->GetDist(0));
        float tempo = tempoSamples / period;
        // Joins short gaps until they span a plausible period. At 44100 Hz, gaps of 3000 samples
        // give tempo values 441, 220.5 and 147, so three of them are joined.
        for (int gap = 1; tempo > 180.0f && gap <= 5; ++gap) {
            period += float(onsetMarks_->GetDist(gap));
            tempo = tempoSamples / period;
        }
        // Coinciding or unordered onsets give no period, and the octave search below
        // would never end on one that is not positive.
        if (!(period >= 1.0f) || !std::isfinite(period)) {
            period = tempoSamples / kFallbackTempo;
            tempo = kFallbackTempo;
        }
        // Folds the tempo value into 80 to 200 by octaves: at 44100 Hz a period of 30000 (44.1)
        // becomes 15000 (88.2). The range is wider than one octave, so a halving cannot overshoot
        // into a doubling and the loop settles.
        for (;;) {
            if (tempo > 200.0f)
                period *= 2.0f;
            else if (tempo < 80.0f)
                period = std::floor(period / 2.0f);
            else
                break;
            tempo = tempoSamples / period;
        }
        const int gap1 = onsetMarks_->GetDist(1);
        if (gap1 > 0) {
            const float ratio = float(onsetMarks_->GetDist(0)) / float(gap1);
            // The start score is the fractional part of the ratio of the first two gaps, at most
            // 0.4: 15000 / 12000 = 1.25 gives 0.25.
            startScore = std::min(ratio - std::trunc(ratio), 0.4f);
        }
    }
    const float position = float(onsetMarks_->GetMark(0));
    for (int g = 0; g < kNumGrids; ++g) {
        stBeatGrid& grid = grids_[g];
        grid.onsetIndex = 0;
        grid.position = position;
        grid.ratio = kGridRatios[g];
        grid.inverseRatio = 1.0f / grid.ratio;
        grid.period = period * grid.ratio;
        // The ratio cancels out, so the grids all start with the same tempo value although their
        // periods differ.
        grid.tempo = tempoSamples * grid.ratio / grid.period;
        grid.expectedPosition = position + grid.period;
        grid.score = startScore;
        grid.lastScore = 0.0f;
    }
    unitGridIndex_ = 2;
    widestGridIndex_ = int(std::max_element(std::begin(kGridRatios), std::end(kGridRatios)) - kGridRatios);
    initialised_ = true;
}

int CBeatTrack::StartPosition(int startPosition) const {
    const int n = onsetMarks_->GetNumOfMarks();
    if (startPosition == 0) {
        // The strongest well-separated onset between 5 % and 25 % of the way in.
        int best = 0;
        float bestValue = 0.0f;
        // With 100 onsets this looks at indexes 5 to 24. With fewer than four the range is empty
        // and the first onset is used.
        for (int i = int(0.05f * float(n)); i < int(0.25f * float(n)); ++i) {
            const float value = onsetMarks_->GetTransitionEnergy(i) * OnsetWeight(i);
            if (value > bestValue) {
                bestValue = value;
                best = i;
            }
        }
        return onsetMarks_->GetMark(best);
    }
    if (startPosition > 0 && startPosition < onsetMarks_->GetLastMark())
        return startPosition;
    return onsetMarks_->GetMark(onsetMarks_->GetClosestMarkIdx(0, startPosition));
}

int CBeatTrack::Reset(float bpm, const stBeatGrid* grids, float exponent, int startPosition) {
    return Reset(bpm, 0.0f, grids, exponent, startPosition, true);
}

int CBeatTrack::Reset(float bpm, float gain, const stBeatGrid* grids, float exponent, int startPosition) {
    return Reset(bpm, gain, grids, exponent, startPosition, false);
}

int CBeatTrack::Reset(float bpm, float gain, const stBeatGrid* grids, float exponent, int startPosition,
                      bool deriveGain) {
    if (!grids)
        return kBeatErrorInvalidArgument;
    std::copy_n(grids, kNumGrids, grids_);
    matchExponent_ = exponent;
    // As in Init, bpm is a tempo value; 0 keeps the periods and tempos that came with the grids.
    if (bpm != 0.0f)
        for (stBeatGrid& g : grids_) {
            g.period = 30.0f * sampleRate_ / bpm * g.ratio;
            g.tempo = bpm;
        }
    // The caller's grids may come in another order than kGridRatios, so both indexes are looked up
    // again.
    widestGridIndex_ = 0;
    for (int g = 1; g < kNumGrids; ++g)
        if (grids_[g].ratio > grids_[widestGridIndex_].ratio)
            widestGridIndex_ = g;
    for (int g = 0; g < kNumGrids; ++g)
        if (grids_[g].ratio == 1.0f)
            unitGridIndex_ = g;

    int start = 0;
    float score = 0.0f;
    if (deriveGain) {
        start = StartPosition(startPosition);
        // The mean gap between onsets against the unit period sets how sharply matches are judged.
        const int n = onsetMarks_->GetNumOfMarks();
        float gaps = 0.0f;
        for (int i = 0; i + 1 < n; ++i)
            gaps += float(std::max(onsetMarks_->GetDist(i), 0));
        float q = gaps / float(std::max(n, 1)) / std::max(Unit().period, 1.0f);
        // A mean gap shorter than the unit period is pulled towards 1: 0.6 becomes 1.1. The gain
        // is then 0.5 x 10^1.1, about 6.3, and the score 0.9, which is 1 less the distance of q to
        // the nearest whole number.
        if (q < 1.0f)
            q = 1.0f + (1.0f - q) / 4.0f;
        q = std::min(q, 2.0f);
        exponentGain_ = std::max(0.5f * std::pow(10.0f, q), 1.0f);
        score = std::min(0.95f, 1.0f - std::fabs(q - std::floor(q + 0.5f)));
        lastUnitOnsetIndex_ = 0;
    } else {
        // A gain that is not a number counts as the smallest.
        exponentGain_ = gain > 0.01f ? gain : 0.01f;
        start = Unit().ratio != 0.0f ? StartPosition(startPosition) : 0;
    }
    for (stBeatGrid& g : grids_) {
        g.position = float(start);
        g.expectedPosition = g.position + g.period;
        g.lastScore = 0.0f;
        g.onsetIndex = 0;
        if (deriveGain)
            g.score = score;
    }
    // Makes the next PreProcessData lay out new grids from the onsets. ProcessData and
    // ProcessDataBkwd do not look at this flag and work on the grids loaded here.
    initialised_ = false;
    return kBeatNoError;
}

int CBeatTrack::GetState(stBeatGrid** grids, float* exponent) {
    // Hands out the live array, not a copy: later passes change what the caller sees through it.
    if (grids)
        *grids = grids_;
    if (exponent)
        *exponent = matchExponent_;
    return kNumGrids;
}

float CBeatTrack::MatchScore(const stBeatGrid& g, int i, float off) const {
    // An energyRatio_ of 0 leaves the onset's strength out. Then an onset a quarter period off,
    // with exponent 2, scores 0.75 squared, 0.5625.
    const float energy = (1.0f - energyRatio_) + energyRatio_ * onsetMarks_->GetTransitionEnergy(i);
    const double s = std::pow(double(energy * (1.0f - off / g.period)), double(matchExponent_));
    return float(s < kScoreFloor ? kScoreFloor : s);
}

CBeatTrack::Match CBeatTrack::FindBest(int fromIndex) {
    return FindBestIn(fromIndex, false);
}

CBeatTrack::Match CBeatTrack::FindBestBkwd(int fromIndex) {
    return FindBestIn(fromIndex, true);
}

// Updates each grid that finds an onset and returns the one with the highest smoothed score whose
// onset lies further along the pass. When none qualifies, the result still names the widest grid,
// so Advance has a valid index.
CBeatTrack::Match CBeatTrack::FindBestIn(int fromIndex, bool backward) {
    // Slow tempos smooth scores less when tempo adaptation is on.
    float alpha = 0.98f;
    if (bpmAdapt_ != 0) {
        // A tempo value of 120 gives 0.98 - 0.1 x 0.25 = 0.955; from 140 up the factor stays 0.98.
        const float x = 140.0f - Unit().tempo;
        if (x > 0.0f)
            alpha = std::max(0.98f - 0.1f * (x / 40.0f) * (x / 40.0f), 0.9f);
    }
    Match best;
    best.grid = widestGridIndex_;
    for (int gi = 0; gi < kNumGrids; ++gi) {
        stBeatGrid& g = grids_[gi];
        const int i =
            onsetMarks_->GetClosestMarkIdx(backward ? 0 : fromIndex, FloorToInt(g.expectedPosition));
        // A grid without a match keeps its score and onset index from the step before.
        if (i == -1)
            continue;
        const float p = float(onsetMarks_->GetMark(i));
        const float off = std::fabs(p - g.expectedPosition);
        g.lastScore = off < Unit().period && off < g.period ? MatchScore(g, i, off) : 0.0f;
        g.score = alpha * g.score + (1.0f - alpha) * g.lastScore;
        if (gi == unitGridIndex_)
            lastUnitOnsetIndex_ = i;
        // Without this test a grid could win by matching the onset it already stands on.
        const bool onward = backward ? i < fromIndex : i > fromIndex;
        if (g.score > best.score && onward) {
            best.score = g.score;
            // The sign is set so that a positive offset lengthens the period in either direction.
            best.offset = backward ? g.expectedPosition - p : p - g.expectedPosition;
            best.absOffset = off;
            best.grid = gi;
        }
        g.onsetIndex = i;
    }
    return best;
}

void CBeatTrack::Advance(Pass pass, const Match& best) {
    // Copied by value, because the loops below overwrite the grids while these figures are still
    // needed.
    const stBeatGrid b = grids_[best.grid];
    const stBeatGrid unit = Unit();
    const float sc = b.score;
    // The better the score, the smaller the miss allowed: 0.5 allows a tenth of the unit period,
    // 0.2 or less a quarter.
    const float toleranceFactor = sc > 0.2f ? 0.05f / sc : 0.25f;
    const float base = std::floor(b.inverseRatio * b.period); // the unit period as b sees it
    const float newPosition =
        pass == Pass::Backward ? std::floor(b.position - base) : std::floor(base + b.position);
    const float threshold = toleranceFactor * base;

    float absCorrection;
    float correction;
    if (pass == Pass::Pre) {
        absCorrection = best.absOffset * b.inverseRatio * sc * b.lastScore;
        if (std::fabs(absCorrection) < kPrePassFloor)
            absCorrection = 0.0f;
        correction = float(std::floor(double(best.offset) * b.inverseRatio * sc * b.lastScore));
        if (std::fabs(correction) < kPrePassFloor)
            correction = 0.0f;
        const float miss = 1.0f - sc;
        // A score of 0.5 adds 0.1 / 0.25 = 0.4, so an exponent of 1 moves to 1.3. Good matches
        // thus make later ones be judged more sharply.
        matchExponent_ = std::min(kMaxMatchExponent, 0.9f * matchExponent_ + 0.1f / (miss * miss));
    } else {
        absCorrection = std::floor(best.absOffset * b.inverseRatio);
        const float miss = 1.0f - unit.score;
        matchExponent_ =
            std::min(kMaxMatchExponent, 0.9f * matchExponent_ + 0.1f * exponentGain_ / (miss * miss));
        correction = best.offset * b.inverseRatio * sc * b.lastScore;
        if (std::fabs(correction) < kScoreFloor)
            correction = best.offset > 0.0f ? float(kScoreFloor) : -float(kScoreFloor);
    }
    float lambda = 0.9f;
    if (bpmAdapt_ != 0) {
        const float x = 160.0f - b.tempo;
        // Slower tempos change less per step: a tempo value of 60 keeps about 0.85 of the old
        // tempo, 160 or more keeps 0.7.
        lambda = x >= 0.0f ? 0.7f + (0.0039f * x) * (0.0039f * x) : 0.7f;
    }
    const float direction = pass == Pass::Backward ? -1.0f : 1.0f;
    const float tempoSamples = 30.0f * sampleRate_;
    if (absCorrection > threshold) {
        // Lost the beat: re-anchor on the unit grid's expectation with the best grid's tempo.
        const float anchor = std::floor(unit.expectedPosition);
        // The tempo is smoothed and lags behind the period, so rebuilding the period from it
        // undoes part of the latest corrections.
        const float unitPeriod = tempoSamples / b.tempo;
        for (stBeatGrid& g : grids_) {
            g.position = anchor;
            g.period = unitPeriod * g.ratio;
            g.tempo = tempoSamples * g.ratio / g.period;
            g.expectedPosition = anchor + direction * g.period;
        }
        if (pass == Pass::Pre)
            matchExponent_ = 1.0f;
        return;
    }
    for (stBeatGrid& g : grids_) {
        g.position = newPosition;
        // The correction is in unit periods, so scaling by the ratio keeps the grids in
        // proportion: 22050 + 50 gives 22100 for the unit grid and 88400 for ratio 4.
        g.period = (base + correction) * g.ratio;
        g.tempo = lambda * g.tempo + (1.0f - lambda) * tempoSamples * g.ratio / g.period;
        g.expectedPosition = newPosition + direction * g.period;
    }
}

bool CBeatTrack::CanAdvance() const {
    // With a unit period under two samples the grids could not move on by a whole sample.
    return Unit().period >= 2.0f;
}

float CBeatTrack::BeatEnergy() const {
    const int m = lastUnitOnsetIndex_;
    const stBeatGrid& unit = Unit();
    // Only an onset within half a unit period belongs to this beat; otherwise the beat is marked
    // with energy 0.
    if (std::fabs(unit.position - float(onsetMarks_->GetMark(m))) < 0.5f * unit.period)
        return onsetMarks_->GetTransitionEnergy(m) * OnsetWeight(m);
    return 0.0f;
}

float CBeatTrack::UnitScoreForMark() const {
    // Takes the exponent back out, so that scores stay comparable while the exponent changes:
    // 0.5625 with exponent 2 gives 0.75.
    return float(std::pow(double(Unit().score), 1.0 / double(matchExponent_)));
}

int CBeatTrack::ProcessData() {
    const float lastOnset = float(onsetMarks_->GetLastMark());
    while (CanAdvance()) {
        const stBeatGrid& unit = Unit();
        // Once the next beat would fall on or after the last onset there is nothing left to match,
        // so the current beat is marked and closes the pass.
        if (lastOnset <= unit.expectedPosition) {
            beatMarks_->AddMark(FloorToInt(unit.position),
                                onsetMarks_->GetTransitionEnergy(lastUnitOnsetIndex_), unit.tempo,
                                UnitScoreForMark());
            return kBeatNoError;
        }
        // Read before FindBest, which moves the unit grid's onset index on to its new match.
        const int fromIndex = unit.onsetIndex;
        beatMarks_->AddMark(FloorToInt(unit.position), BeatEnergy(), unit.tempo, UnitScoreForMark());
        Advance(Pass::Forward, FindBest(fromIndex));
    }
    return kBeatNoError;
}

int CBeatTrack::PreProcessData() {
    const int n = onsetMarks_->GetNumOfMarks();
    if (!initialised_) {
        // Laying out the grids is all this call does; following the onsets starts with the next
        // one. With five onsets or fewer nothing happens yet.
        if (n > 5)
            Init();
        return kBeatNoError;
    }
    const float lastOnset = float(onsetMarks_->GetLastMark());
    if (lastOnset < grids_[widestGridIndex_].expectedPosition)
        return -1;
    while (CanAdvance()) {
        const stBeatGrid& widest = grids_[widestGridIndex_];
        // Stops while the widest grid still has an onset beyond its expectation, since the
        // closest-mark search finds none at or past the last one. The grids stay as they are, so a
        // later call with more onsets resumes here.
        if (lastOnset <= widest.expectedPosition || n <= widest.onsetIndex + 1)
            return kBeatNoError;
        const stBeatGrid& unit = Unit();
        beatMarks_->AddMark(FloorToInt(unit.position), onsetMarks_->GetTransitionEnergy(lastUnitOnsetIndex_),
                            unit.tempo, unit.lastScore);
        Advance(Pass::Pre, FindBest(unit.onsetIndex));
    }
    return kBeatNoError;
}

int CBeatTrack::ProcessDataBkwd() {
    const int n = onsetMarks_->GetNumOfMarks();
    lastUnitOnsetIndex_ = n - 1;
    // Turns the grids round. After a Reset at 100000 with a unit period of 20000, the unit
    // position becomes 80000 and its expectation 120000 - 60000 = 60000, one period earlier.
    const float unitStep = std::floor(Unit().period);
    for (stBeatGrid& g : grids_) {
        g.onsetIndex = n - 1;
        g.position -= unitStep;
        g.expectedPosition -= std::floor(3.0f * g.period);
    }
    while (CanAdvance() && FloorToInt(Unit().position) >= 0) {
        const stBeatGrid& unit = Unit();
        // Inserted at the front because the walk finds the beats from last to first and the store
        // must stay in position order.
        beatMarks_->InsertMark(0, FloorToInt(unit.position), BeatEnergy(), unit.tempo, UnitScoreForMark());
        const Match best = FindBestBkwd(unit.onsetIndex);
        if (lastUnitOnsetIndex_ == -1) {
            // No onsets at all: nothing to walk back along.
            if (FloorToInt(Unit().position) >= 0)
                return kBeatNoError;
            break;
        }
        Advance(Pass::Backward, best);
    }
    // Turn the grids forward again on the earliest beat.
    float first;
    if (beatMarks_->GetNumOfMarks() > 0) {
        first = float(beatMarks_->GetMark(0));
    } else {
        first = Unit().position;
        // Steps a start before the first frame forward by whole unit periods: -5000 with a period
        // of 20000 becomes 15000.
        while (first < 0.0f && CanAdvance())
            first += Unit().period;
        first = std::max(first, 0.0f);
    }
    for (stBeatGrid& g : grids_) {
        g.position = first;
        g.expectedPosition = first + g.period;
    }
    return kBeatNoError;
}

// Finds which beat of the bar carries the most weight by summing energy times score for each
// phase. With four beats per bar and products 1, 3, 1, 1, 1, 4, phase 0 sums to 2 and phase 1 to
// 7, so the answer is 1. Ties keep the earlier phase; -1 means that no sum was positive.
int CBeatTrack::GetOnsetOffset(int beatsPerBar) {
    if (beatsPerBar < 1)
        return -1;
    stBeatInfoEntry* marks = nullptr;
    beatMarks_->GetMarkBuffer(marks);
    const int n = beatMarks_->GetNumOfMarks();
    int best = -1;
    float maximum = 0.0f;
    for (int phase = 0; phase < beatsPerBar; ++phase) {
        float sum = 0.0f;
        for (int i = phase; i < n; i += beatsPerBar)
            sum += marks[i].transitionEnergy * marks[i].score;
        if (sum > maximum) {
            maximum = sum;
            best = phase;
        }
    }
    return best;
}
