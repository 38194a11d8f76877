/*
 * Runs the whole beat tracker, mostly through its interface, from audio to beat marks. The order
 * of calls is fixed: PreAnalysis takes the audio in blocks, FinishPreAnalysis closes the stream,
 * and Process then places the beats that GetBeatMark reads. A stored pre-analysis result can take
 * the place of the audio. Calls outside that order must answer with an error or a neutral value,
 * and two static helpers that settle the tempo estimate and the time signature are checked on
 * their own.
 */
#include "Ambiro/beattracker/CBeatTracker.h"
#include "support/DrumPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 4096;

// Lets unique_ptr release the tracker through DestroyInstance, the counterpart of CreateInstance,
// instead of delete. unique_ptr skips its deleter for a null pointer, so a failed creation does
// not lead to a refused destroy call.
struct Destroy {
    void operator()(CBeatTracker_If* p) const { CBeatTracker_If::DestroyInstance(p); }
};
using Tracker = std::unique_ptr<CBeatTracker_If, Destroy>;

Tracker Make(int sampleRate = kRate, int channels = 1) {
    CBeatTracker_If* tracker = nullptr;
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(CBeatTracker_If::CreateInstance(tracker, sampleRate, channels), kBeatNoError);
    return Tracker(tracker);
}

// Reaches the members that the interface lacks, such as BufferedSamples. The unchecked cast relies
// on CreateInstance making a CBeatTracker.
CBeatTracker& Driver(Tracker& tracker) {
    return static_cast<CBeatTracker&>(*tracker);
}

// Passes one channel pointer, so the tracker must have been made for one channel. The last block
// may be shorter than the others. A failed ASSERT leaves this function only; the calling test goes
// on.
void Feed(CBeatTracker_If& tracker, const std::vector<float>& samples) {
    for (std::size_t at = 0; at < samples.size(); at += kBlock) {
        const float* channels[] = {samples.data() + at};
        ASSERT_EQ(tracker.PreAnalysis(channels, int(std::min<std::size_t>(kBlock, samples.size() - at))),
                  kBeatNoError);
    }
}

std::vector<stBeatInfo> BeatMarks(const CBeatTracker_If& tracker) {
    std::vector<stBeatInfo> marks(tracker.GetNumBeatMarks());
    for (int i = 0; i < int(marks.size()); ++i)
        EXPECT_EQ(tracker.GetBeatMark(&marks[i], i), kBeatNoError);
    return marks;
}

} // namespace

TEST(CBeatTracker, CreationRefusesWhatTheOnsetTrackerRefuses) {
    // Starts from a non-null value that is not a real object, so the null check below proves that
    // the failed creation wrote to the pointer. It is compared but not dereferenced.
    CBeatTracker_If* tracker = reinterpret_cast<CBeatTracker_If*>(1);
    // One below 11025, the lowest rate the onset tracker takes. Both refusals come back as the
    // memory error, not as the onset tracker's own codes for rate and channels.
    EXPECT_EQ(CBeatTracker_If::CreateInstance(tracker, 11024, 1), kBeatErrorMemory);
    EXPECT_EQ(tracker, nullptr);
    EXPECT_EQ(CBeatTracker_If::CreateInstance(tracker, kRate, 0), kBeatErrorMemory);
    EXPECT_EQ(tracker, nullptr);
    EXPECT_EQ(CBeatTracker_If::DestroyInstance(tracker), kBeatErrorInvalidArgument);
}

TEST(CBeatTracker, AnswersBeforeThePreAnalysisAndRefusesBadCalls) {
    auto tracker = Make();
    // Filled with recognisable values, so that a refused GetBeatMark which still wrote to it would
    // show.
    stBeatInfo info{1, 2.0f, 3.0f};
    EXPECT_EQ(tracker->Process(0.0f, 0, false, false), kBeatErrorNotReady);
    EXPECT_EQ(tracker->GetBeatMark(&info, 0), kBeatErrorInvalidArgument);
    EXPECT_EQ(info.position, 1); // untouched
    stBeatInfoEntry* onsets = nullptr;
    stBeatGrid* grids = nullptr;
    int numOnsets = 0, numGrids = 0;
    float exponent = 0.0f;
    EXPECT_EQ(tracker->GetPreAnalysisResult(onsets, &numOnsets, grids, &numGrids, &exponent),
              kBeatErrorNotReady);
    EXPECT_EQ(tracker->GetNumBeatMarks(), 0);
    EXPECT_EQ(tracker->GetOverallTempo(), 0.0f);
    EXPECT_EQ(tracker->GetFirstDownBeatEstimate(4), -1);
    EXPECT_EQ(tracker->GetTimeSignatureIdx(), -1);
    EXPECT_FALSE(tracker->IsBPMEstimateReady());
    EXPECT_EQ(tracker->CalculateInitialBPMEstimate(), 0.0f);

    EXPECT_EQ(tracker->PreAnalysis(nullptr, 10), kBeatErrorInvalidArgument);
    // The array itself is valid here and its entry is null: the channel pointers are checked too,
    // not just the array.
    const float* missing[] = {nullptr};
    EXPECT_EQ(tracker->PreAnalysis(missing, 10), kBeatErrorInvalidArgument);
    std::vector<float> block(kBlock, 0.0f);
    const float* channels[] = {block.data()};
    EXPECT_EQ(tracker->PreAnalysis(channels, -1), kBeatErrorInvalidArgument);

    // Too little audio: no estimate, no onsets to track.
    EXPECT_EQ(tracker->PreAnalysis(channels, kBlock), kBeatNoError);
    EXPECT_EQ(tracker->FinishPreAnalysis(true), kBeatNoError);
    EXPECT_EQ(tracker->GetInitialBPMEstimate(), 0.0f);
    EXPECT_EQ(tracker->GetTimeSignatureIdx(), -1);
    EXPECT_EQ(tracker->Process(0.0f, 0, false, false), kBeatErrorNotReady);
    // The stream is over once the pre-analysis has finished.
    EXPECT_EQ(tracker->FinishPreAnalysis(true), kBeatErrorNotReady);
    EXPECT_EQ(tracker->PreAnalysis(channels, kBlock), kBeatErrorNotReady);
}

// The 24 seconds count from the start of the block with the first click, not from the click. The
// click at 5 s is sample 220500, inside the block that starts at 217088; 24 s are 1058400 samples,
// so readiness comes after 259 blocks from there, at sample 1277952.
TEST(CBeatTracker, EstimateIsReadyTwentyFourSecondsAfterTheFirstOnset) {
    auto tracker = Make();
    CBeatTracker& driver = Driver(tracker);
    const auto clicks = testsupport::ClickTrack(120.0, kRate, 40.0, 5.0);
    long firstBlock = -1;
    for (std::size_t at = 0; at < clicks.size(); at += kBlock) {
        const float* channels[] = {clicks.data() + at};
        const int count = int(std::min<std::size_t>(kBlock, clicks.size() - at));
        tracker->PreAnalysis(channels, count);
        // The first block after which anything is buffered marks the start of the count. It is
        // found by watching the tracker, and its place is checked after the loop.
        if (firstBlock < 0 && driver.BufferedSamples() > 0)
            firstBlock = long(at);
        // Covers the blocks that end before the first click.
        if (at + count < std::size_t(5 * kRate)) {
            EXPECT_EQ(driver.BufferedSamples(), 0) << at; // silence is not buffered
        }
        // Compared after every block in both directions, so an estimate that is ready too early
        // fails as well as one that is late.
        const bool full = firstBlock >= 0 && long(at + count) - firstBlock >= 24L * kRate;
        EXPECT_EQ(tracker->IsBPMEstimateReady(), full) << at;
    }
    EXPECT_GE(firstBlock, 5L * kRate - kBlock);
    EXPECT_TRUE(tracker->IsBPMEstimateReady());
    const float estimate = tracker->CalculateInitialBPMEstimate();
    EXPECT_GT(estimate, 0.0f);
    // A repeated calculation must find the same audio; one that consumed the buffer would give
    // another value or 0.
    EXPECT_EQ(tracker->CalculateInitialBPMEstimate(), estimate); // the buffer stays
}

TEST(CBeatTracker, EstimateGridAndBeatMarksShareTheHalfBpmUnit) {
    // A tempo value t stands for a period of 30 x sampleRate / t samples at every stage: the
    // estimate sets the grid's unit period, the beat marks stand one such period apart and
    // carry its tempo value, and that period divides the clicks' beat. A period or tempo
    // counted in another unit between the estimate, the grids and the marks breaks one of these.
    struct Case {
        double bpm;
        int sampleRate;
    };
    for (const Case c : {Case{120.0, 44100}, Case{80.0, 44100}, Case{120.0, 48000}}) {
        auto tracker = Make(c.sampleRate);
        Feed(*tracker, testsupport::ClickTrack(c.bpm, c.sampleRate, 30.0));
        ASSERT_EQ(tracker->FinishPreAnalysis(true), kBeatNoError);
        ASSERT_EQ(tracker->Process(0.0f, 0, false, false), kBeatNoError);
        const auto marks = BeatMarks(*tracker);
        // With more than 20 marks the loop below, which leaves out five at either end, still
        // compares at least 11 spacings, so counts of 0 cannot come from an empty loop.
        ASSERT_GT(marks.size(), 20u);

        // At 44100 Hz this is 1323000: a tempo value of 60 means 22050 samples, the beat of 120
        // BPM, and 120 means 11025, half of it.
        const double unitsPerTempo = 30.0 * c.sampleRate;
        const double estimatePeriod = unitsPerTempo / tracker->GetInitialBPMEstimate();
        // Away from the ends, where the passes start and stop.
        int offTempo = 0, offEstimate = 0;
        for (std::size_t i = 5; i + 5 < marks.size(); ++i) {
            const double spacing = marks[i + 1].position - marks[i].position;
            // Adds the comparison's result as 0 or 1, so a failing case reports one count instead
            // of a line for each mark. A mark must match its own tempo within 1 %, and the
            // estimate, which the grids may drift from, within 2 %.
            offTempo += std::fabs(spacing - unitsPerTempo / marks[i].tempo) > 0.01 * spacing;
            offEstimate += std::fabs(spacing - estimatePeriod) > 0.02 * estimatePeriod;
        }
        EXPECT_EQ(offTempo, 0) << c.bpm << " BPM at " << c.sampleRate << " Hz";
        EXPECT_EQ(offEstimate, 0) << c.bpm << " BPM at " << c.sampleRate << " Hz";
        const double beat = 60.0 * c.sampleRate / c.bpm;
        // How many estimated periods fit in one beat of the clicks: 2 for 120 BPM with an estimate
        // of 120. It must be near a whole number, and that number at least 1, so a period longer
        // than the beat does not pass.
        const double perBeat = beat / estimatePeriod;
        EXPECT_GE(std::round(perBeat), 1.0) << c.bpm;
        EXPECT_NEAR(perBeat, std::round(perBeat), 0.02 * perBeat) << c.bpm << " at " << c.sampleRate;
    }
}

TEST(CBeatTracker, HistogramCheckKeepsOrReplacesTheEstimate) {
    struct Case {
        float estimate, histogram;
        int filledBins;
        float expected;
    };
    // 125 lies about 4 % from 120, inside the limit, and 60 is far outside it. The doubling
    // applies even where estimate and histogram agree: 55 becomes 110, while 55.5 stays.
    const Case cases[] = {
        {120.0f, 125.0f, 3, 120.0f}, // within 6 %: kept
        {120.0f, 60.0f, 3, 60.0f},   // farther: replaced
        {120.0f, 0.0f, 0, 120.0f},   // no filled bin: the histogram says nothing
        {55.0f, 55.0f, 2, 110.0f},   // 55 or less is doubled
        {55.5f, 55.5f, 2, 55.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CBeatTracker::ReconcileEstimate(c.estimate, c.histogram, c.filledBins), c.expected)
            << c.estimate << " " << c.histogram;
}

TEST(CBeatTracker, TimeSignatureComesFromTheRatioToTheLoopEstimate) {
    struct Case {
        float estimate, loop;
        int expected;
    };
    // 90 / 80 = 1.125 lies midway between 1 and 1.25. Ratios an octave apart share an index: 60 /
    // 80 = 0.75 and 120 / 80 = 1.5 both give 2, and 0.5 and 2 both give 0.
    const Case cases[] = {
        {90.0f, 80.0f, 0}, // 1 and 1.25 are equally near: the earlier wins
        {100.0f, 80.0f, 1}, {60.0f, 80.0f, 2}, {120.0f, 80.0f, 2}, {160.0f, 80.0f, 0}, {40.0f, 80.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBeatTracker::TimeSignatureFor(c.estimate, c.loop, -1), c.expected) << c.estimate;
    // An infinite ratio is near none of the choices, so the answer is -1, the value passed as the
    // third argument.
    EXPECT_EQ(CBeatTracker::TimeSignatureFor(std::numeric_limits<float>::infinity(), 80.0f, -1), -1);
}

TEST(CBeatTracker, TrackedResultCanBeStoredAndTrackedAgainWithoutTheAudio) {
    testsupport::DrumPatternSpec pattern;
    pattern.bpm = 124.0;
    pattern.seconds = 30.0;
    auto first = Make();
    Feed(*first, testsupport::DrumPattern(pattern));
    ASSERT_EQ(first->FinishPreAnalysis(true), kBeatNoError);
    ASSERT_EQ(first->Process(0.0f, 0, false, false), kBeatNoError);
    const auto marks = BeatMarks(*first);
    ASSERT_GT(marks.size(), 10u);
    stBeatInfo info{};
    // The index one past the last mark is the first that must be refused.
    EXPECT_EQ(first->GetBeatMark(&info, int(marks.size())), kBeatErrorInvalidArgument);
    EXPECT_GT(first->GetOverallTempo(), 0.0f);
    EXPECT_GE(first->GetFirstDownBeatEstimate(4), 0);

    stBeatInfoEntry* onsets = nullptr;
    stBeatGrid* grids = nullptr;
    int numOnsets = 0, numGrids = 0;
    float exponent = 0.0f;
    // The onsets and grids come back as pointers that this test neither allocates nor frees, so
    // the first tracker stays alive, and is reset only after the second has tracked from them.
    ASSERT_EQ(first->GetPreAnalysisResult(onsets, &numOnsets, grids, &numGrids, &exponent), kBeatNoError);
    EXPECT_EQ(numGrids, CBeatTrackIf::kNumGrids);

    auto second = Make();
    // The estimate is not among the values of GetPreAnalysisResult, so it has to be stored and
    // restored separately.
    ASSERT_EQ(second->SetInitialBPMEstimate(first->GetInitialBPMEstimate()), kBeatNoError);
    ASSERT_EQ(second->SetPreAnalysisResult(onsets, numOnsets, grids, numGrids, exponent), kBeatNoError);
    ASSERT_EQ(second->Process(0.0f, 0, false, false), kBeatNoError);
    // The restored tracker weighs matches without the onsets' energy (its grid tracker is
    // new), so the beats may shift a little; the tempo stays.
    const auto again = BeatMarks(*second);
    EXPECT_NEAR(double(again.size()), double(marks.size()), 2.0);
    EXPECT_NEAR(again.back().tempo, marks.back().tempo, 0.005 * marks.back().tempo);

    EXPECT_EQ(first->Reset(), kBeatNoError);
    EXPECT_EQ(first->GetNumBeatMarks(), 0);
    // Reset drops the onsets along with the beats: tracking again needs a new pre-analysis.
    EXPECT_EQ(first->Process(0.0f, 0, false, false), kBeatErrorNotReady);
}
