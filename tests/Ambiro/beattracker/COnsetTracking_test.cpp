/*
 * Checks the onset tracker, which mixes its channels to mono, measures a distance and a level for
 * overlapping frames, and turns them into marks that are clustered and scaled when processing
 * finishes. Audio goes in through Process, FinishProcessing completes the marks, and Marks reads
 * them. A distance source can supply the values of frames in place of the tracker's own
 * measurement, and SkipFromSource can even take frames whose audio was not fed. Several tests
 * therefore run one plain tracker as the reference and demand exactly equal marks from the others.
 */
#include "Ambiro/beattracker/COnsetTracking.h"
#include "OnsetFrameValues.h"
#include "support/DrumPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Destroy {
    // The parameter is a copy of unique_ptr's pointer, which matters because DestroyInstance sets
    // the pointer it is given to null.
    void operator()(COnsetTracking* p) const { COnsetTracking::DestroyInstance(p); }
};
using Tracking = std::unique_ptr<COnsetTracking, Destroy>;

Tracking Make(int sampleRate, int channels) {
    COnsetTracking* tracking = nullptr;
    EXPECT_EQ(COnsetTracking::CreateInstance(tracking, sampleRate, channels), kBeatNoError);
    return Tracking(tracking);
}

// Feeds `channels` in blocks of 4096 frames, then finishes.
void FeedAll(COnsetTracking& tracking, const std::vector<std::vector<float>>& channels) {
    // The first channel sets the length for all of them; the others must be at least as long, or
    // the blocks would read past their ends.
    const int frames = int(channels[0].size());
    std::vector<const float*> block(channels.size());
    for (int at = 0; at < frames; at += 4096) {
        for (std::size_t c = 0; c < channels.size(); ++c)
            block[c] = channels[c].data() + at;
        tracking.Process(block.data(), std::min(4096, frames - at));
    }
    // Needed before the marks are read: it flushes the last frames with silence and clusters what
    // was found.
    tracking.FinishProcessing();
}

using onsettest::FrameValues;
using onsettest::MeasureFrames;

// The frames in [first, end) of a stream whose values are `all`; it records the furthest
// frame it was asked for.
class RangeSource : public COnsetDistanceSource {
public:
    // Takes the values by copy and keeps them, so one measured set can serve several sources with
    // different ranges.
    RangeSource(FrameValues all, int first, int end) : all_(std::move(all)), first_(first), end_(end) {}
    bool Distance(int frame, float* distance, float* level) override {
        // Recorded before the range check, so refused frames count too. The tests can then tell
        // how far the tracker asked even when the source holds nothing.
        furthest = std::max(furthest, frame);
        // The end is also limited to the measured frames, so a range given too long cannot index
        // past the vectors. On refusal both outputs stay unwritten.
        if (frame < first_ || frame >= std::min(end_, int(all_.distances.size())))
            return false;
        *distance = all_.distances[size_t(frame)];
        *level = all_.levels[size_t(frame)];
        return true;
    }
    int furthest = -1;

private:
    FrameValues all_;
    int first_;
    int end_;
};

// A stereo drum pattern, the right channel a quieter, shifted copy of the left.
std::vector<std::vector<float>> StereoDrums() {
    testsupport::DrumPatternSpec pattern;
    pattern.bpm = 131;
    pattern.seconds = 8.0;
    pattern.seed = 7;
    const std::vector<float> left = testsupport::DrumPattern(pattern);
    std::vector<float> right(left.size());
    // The index wraps round, so the right channel has the full length of the left and its last 977
    // samples repeat the left one's start.
    for (std::size_t i = 0; i < left.size(); ++i)
        right[i] = 0.3f * left[(i + 977) % left.size()];
    return {left, right};
}

// The marks as (position, strength) pairs.
std::vector<std::pair<int, float>> MarksOf(COnsetTracking& tracking) {
    // Pairs compare with exact float equality, so equal lists mean identical strengths, not merely
    // close ones.
    std::vector<std::pair<int, float>> marks;
    for (int i = 0; i < tracking.Marks().GetNumOfMarks(); ++i)
        marks.emplace_back(tracking.Marks().GetMark(i), tracking.Marks().GetTransitionEnergy(i));
    return marks;
}

} // namespace

TEST(COnsetTracking, RefusesLowSampleRatesAndNoChannels) {
    COnsetTracking* tracking = reinterpret_cast<COnsetTracking*>(1);
    EXPECT_EQ(COnsetTracking::CreateInstance(tracking, 11024, 1), kBeatErrorSampleRate);
    EXPECT_EQ(tracking, nullptr);
    EXPECT_EQ(COnsetTracking::CreateInstance(tracking, 44100, 0), kBeatErrorChannels);
    // The pointer is null after the failed creation, and destroying null is refused.
    EXPECT_EQ(COnsetTracking::DestroyInstance(tracking), kBeatErrorInvalidArgument);
    EXPECT_EQ(COnsetTracking::CreateInstance(tracking, 11025, 1), kBeatNoError);
    EXPECT_EQ(COnsetTracking::DestroyInstance(tracking), kBeatNoError);
    EXPECT_EQ(tracking, nullptr);
}

TEST(COnsetTracking, SizesFollowTheSampleRate) {
    struct Case {
        int rate, frame, taps, averaging, lookAhead, masking, offset, merge, rise, levels;
    };
    // Spans given in time scale with the rate: merge is 50 ms (44100 / 20 = 2205) and offset 11 ms
    // (485.1, cut to 485). The look-ahead is half the averaging length, rounded down: 67 gives 33.
    // The frame does not follow smoothly: it is 2048 at both lower rates and 4096 at 96000.
    const Case cases[] = {
        {44100, 2048, 16, 67, 33, 20, 485, 2205, 8, 41},
        {48000, 2048, 18, 73, 36, 22, 528, 2400, 9, 45},
        {96000, 4096, 36, 145, 72, 45, 1056, 4800, 18, 90},
    };
    for (const Case& c : cases) {
        const auto s = COnsetTracking::SizesFor(c.rate);
        EXPECT_EQ(s.frameSize, c.frame) << c.rate;
        EXPECT_EQ(s.filterTaps, c.taps) << c.rate;
        EXPECT_EQ(s.averaging, c.averaging) << c.rate;
        EXPECT_EQ(s.lookAhead, c.lookAhead) << c.rate;
        EXPECT_EQ(s.masking, c.masking) << c.rate;
        EXPECT_EQ(s.markOffset, c.offset) << c.rate;
        EXPECT_EQ(s.mergeDistance, c.merge) << c.rate;
        EXPECT_EQ(s.riseSpan, c.rise) << c.rate;
        EXPECT_EQ(s.levelHistory, c.levels) << c.rate;
        EXPECT_EQ(s.adaptationSamples, c.rate * 6) << c.rate;
    }
}

TEST(COnsetTracking, ProcessesEveryCompleteFrameAndKeepsTheRest) {
    auto tracking = Make(44100, 1);
    std::vector<float> block(4096, 0.0f);
    const float* channels[] = {block.data()};
    tracking->Process(channels, 4096);
    // Frames of 2048 samples start 256 apart: (4096 - 2048) / 256 + 1 = 9. They use up 9 x 256 =
    // 2304 samples, and the other 1792 wait for the next block.
    EXPECT_EQ(tracking->FrameCount(), 9);
    EXPECT_EQ(tracking->InputFill(), 1792);

    // A block longer than the input buffer holds is taken in parts.
    std::vector<float> large(100000, 0.0f);
    channels[0] = large.data();
    tracking->Process(channels, int(large.size()));
    // The waiting samples count towards the new frames: 101792 samples in all give 389 + 1 = 390
    // more, so 399.
    EXPECT_EQ(tracking->FrameCount(), 9 + (1792 + 100000 - 2048) / 256 + 1);
}

TEST(COnsetTracking, MarksEveryClickOnceNearItsStart) {
    const double bpm = 100.0;
    const int rate = 44100;
    const auto clicks = testsupport::ClickTrack(bpm, rate, 12.0, 1.0);
    auto tracking = Make(rate, 1);
    FeedAll(*tracking, {clicks});

    COnsetMarks& marks = tracking->Marks();
    // 11 x 100 / 60 = 18.3 is cut to 18 intervals, and the click at the start adds one: 19.
    const int expected = int((12.0 - 1.0) * bpm / 60.0) + 1; // clicks at 1.0, 1.6, ... 11.8 s
    ASSERT_EQ(marks.GetNumOfMarks(), expected);
    float strongest = 0.0f;
    for (int i = 0; i < marks.GetNumOfMarks(); ++i) {
        const double click = (1.0 + i * 60.0 / bpm) * rate;
        // The tolerance is 25 ms, 1102 samples at this rate, against 26460 between clicks, so a
        // mark cannot pass for its neighbour's.
        EXPECT_NEAR(marks.GetMark(i), click, 0.025 * rate) << i;
        EXPECT_GT(marks.GetTransitionEnergy(i), 0.0f);
        EXPECT_LE(marks.GetTransitionEnergy(i), 1.0f);
        strongest = std::max(strongest, marks.GetTransitionEnergy(i));
    }
    // The strongest cluster is scaled by itself, 1 - exp(-3 x 1), about 0.95, so this value does
    // not depend on the loudness of the clicks.
    EXPECT_FLOAT_EQ(strongest, 1.0f - std::exp(-3.0f));
}

TEST(COnsetTracking, ChannelsAreMixedByTheirMean) {
    // A click and its negation cancel: no onset at all.
    const auto clicks = testsupport::ClickTrack(120.0, 44100, 6.0, 0.5);
    std::vector<float> inverted(clicks.size());
    for (std::size_t i = 0; i < clicks.size(); ++i)
        inverted[i] = -clicks[i];
    auto cancelled = Make(44100, 2);
    FeedAll(*cancelled, {clicks, inverted});
    EXPECT_EQ(cancelled->Marks().GetNumOfMarks(), 0);

    // The counterpart: the same clicks against a silent channel are halved by the mean but still
    // give onsets, so the 0 above is due to the cancelling.
    auto single = Make(44100, 2);
    FeedAll(*single, {clicks, std::vector<float>(clicks.size(), 0.0f)});
    EXPECT_GT(single->Marks().GetNumOfMarks(), 0);
}

TEST(COnsetTracking, TheMixIsTheSumOfEachChannelDividedByTheCount) {
    // Values with every exponent the audio can hold, tiny (subnormal) ones among them.
    const float values[] = {1.0f, -0.7f, 3e-39f, -1e-45f, 0.333333f, 65504.0f, 1e-20f, -0.0f, 0.1f, 7e-38f};
    // Counts of 3 and 6 matter most: dividing by them rounds, so dividing the finished sum instead
    // of each channel could change the last bit.
    for (const int count : {1, 2, 3, 4, 6, 8}) {
        SCOPED_TRACE(count);
        std::vector<std::vector<float>> channels(static_cast<size_t>(count));
        std::vector<const float*> pointers;
        for (int c = 0; c < count; ++c) {
            // Shifting the table by three places for each channel puts different values into the
            // same frame, so a mixed-up channel shows in the sum.
            for (int i = 0; i < 40; ++i)
                channels[size_t(c)].push_back(values[size_t(i + 3 * c) % std::size(values)] * float(c + 1));
            pointers.push_back(channels[size_t(c)].data());
        }
        // Mixing starts at frame 3 and takes 37, which ends exactly at the 40 values held. As 37
        // is no multiple of 2, 4 or 8, code that works in groups must also get the remainder
        // right.
        std::vector<float> mix(37);
        COnsetTracking::MixToMono(pointers.data(), count, 3, 37, mix.data());
        for (int i = 0; i < 37; ++i) {
            float expected = 0.0f;
            for (int c = 0; c < count; ++c)
                expected += channels[size_t(c)][size_t(3 + i)] / float(count);
            // Comparing bits also tells 0.0 from -0.0, which the float comparison treats as equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(mix[size_t(i)]), std::bit_cast<uint32_t>(expected)) << i;
        }
    }
}

// The clustering rule stated plainly: each head found by scanning every mark for the strongest
// left. What ClusterMarks must give, bit for bit, however it finds its heads.
static void ClusterByScanning(CBeatMarks& marks, int mergeDistance) {
    const int n = marks.GetNumOfMarks();
    if (n == 0)
        return;
    int remaining = n, head = 0;
    float largest = 0.0f;
    // Moves a mark's strength into the cluster's sum and leaves 0 behind, so no later cluster can
    // count it again.
    const auto absorb = [&](int i, float& e) {
        e += marks.GetTransitionEnergy(i);
        marks.SetTransitionEnergy(i, 0.0f);
        --remaining;
    };
    do {
        float e = 0.0f;
        // The strict comparison gives a tie to the earliest mark. Heads already found hold a
        // negative strength and cannot pass it.
        for (int i = 0; i < n; ++i)
            if (marks.GetTransitionEnergy(i) > e) {
                e = marks.GetTransitionEnergy(i);
                head = i;
            }
        const int position = marks.GetMark(head);
        // Walks outwards from the head and stops at the first mark too far away, which relies on
        // positions in ascending order. The distance is measured from the head, not from the mark
        // absorbed last, so a cluster cannot creep along a dense run.
        for (int i = head - 1; i >= 0 && position - marks.GetMark(i) < mergeDistance; --i)
            absorb(i, e);
        for (int i = head + 1; i < n && marks.GetMark(i) - position < mergeDistance; ++i)
            absorb(i, e);
        largest = std::max(largest, e);
        // The minus sign marks the entry as a head and keeps the cluster's sum in the same field,
        // ready for the scaling below.
        marks.SetTransitionEnergy(head, -e);
        // Counts the head itself, so every round lowers the number left and the loop ends even
        // when no strength remains.
        --remaining;
    } while (remaining > 0);
    // Collected first because the reset below empties the list they are read from. Each sum is
    // negative here, so the exponent is too. A list without any strength has no heads, and
    // largest, then 0, is not divided by.
    std::vector<std::pair<int, float>> heads;
    for (int i = 0; i < n; ++i)
        if (const float e = marks.GetTransitionEnergy(i); e < 0.0f)
            heads.emplace_back(marks.GetMark(i), 1.0f - std::exp(3.0f * e / largest));
    marks.Reset();
    for (const auto& [position, energy] : heads)
        marks.AddMark(position, energy);
}

TEST(COnsetTracking, ClusteringGivesWhatScanningForEachHeadGives) {
    // Dense and sparse stretches, equal strengths and marks of no strength, as onsets come.
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        // The C++ standard fixes the sequence of mt19937 for a seed, and the remainders are taken
        // directly instead of through a distribution, whose results may differ between libraries.
        // A failing seed therefore fails everywhere.
        std::mt19937 random(seed);
        CBeatMarks fast, scanned;
        int position = 0;
        for (int i = 0; i < 400; ++i) {
            // Runs of 25 marks alternate between gaps below 800, well inside the merge distance of
            // 2205, and gaps of up to 3999, which may exceed it. A gap of 0 puts two marks at one
            // position.
            position += int(random() % (i % 50 < 25 ? 800u : 4000u));
            const float energy = float(random() % 5) * 0.75f; // 0 now and then, and ties
            fast.AddMark(position, energy);
            scanned.AddMark(position, energy);
        }
        COnsetTracking::ClusterMarks(fast, 2205);
        ClusterByScanning(scanned, 2205);
        ASSERT_EQ(fast.GetNumOfMarks(), scanned.GetNumOfMarks());
        for (int i = 0; i < fast.GetNumOfMarks(); ++i) {
            ASSERT_EQ(fast.GetMark(i), scanned.GetMark(i)) << i;
            // Bits rather than a tolerance: sums taken in another order would round differently
            // and show here.
            ASSERT_EQ(std::bit_cast<uint32_t>(fast.GetTransitionEnergy(i)),
                      std::bit_cast<uint32_t>(scanned.GetTransitionEnergy(i)))
                << i;
        }
    }
}

TEST(COnsetTracking, ClusteringMergesNearMarksIntoTheStrongest) {
    CBeatMarks marks;
    marks.AddMark(0, 1.0f);
    marks.AddMark(1000, 3.0f);
    marks.AddMark(5000, 2.0f);
    // The mark at 1000 is strongest and absorbs the one 1000 samples before it, making 4. The mark
    // at 5000 is 4000 away and stays alone with 2, so its exponent is -3 x 2 / 4 = -1.5.
    COnsetTracking::ClusterMarks(marks, 2205);
    ASSERT_EQ(marks.GetNumOfMarks(), 2);
    EXPECT_EQ(marks.GetMark(0), 1000);
    EXPECT_FLOAT_EQ(marks.GetTransitionEnergy(0), 1.0f - std::exp(-3.0f)); // 1 + 3 is the largest cluster
    EXPECT_EQ(marks.GetMark(1), 5000);
    EXPECT_FLOAT_EQ(marks.GetTransitionEnergy(1), 1.0f - std::exp(-1.5f));

    // An empty list stays empty: there is no head to write to.
    CBeatMarks empty;
    COnsetTracking::ClusterMarks(empty, 2205);
    EXPECT_EQ(empty.GetNumOfMarks(), 0);
    auto tracking = Make(44100, 1);
    // Finishing without any audio takes the same path with an empty list and must still report
    // success.
    EXPECT_EQ(tracking->FinishProcessing(), kBeatNoError);
    EXPECT_EQ(tracking->Marks().GetNumOfMarks(), 0);
}

TEST(COnsetTracking, DistancesFromASourceLeaveTheMarksUnchanged) {
    const auto channels = StereoDrums();
    const FrameValues all = MeasureFrames(channels);
    const int frames = int(all.distances.size());

    auto alone = Make(44100, 2);
    FeedAll(*alone, channels);
    const auto expected = MarksOf(*alone);
    // Guards the comparison: two nearly empty lists would match without proving anything.
    ASSERT_GT(expected.size(), 10u);

    // The ranges make the tracker change between the source's values and its own at the start, in
    // the middle, late or not at all. Its own measurement has to pick up correctly from whichever
    // frame the source refuses.
    const struct {
        const char* name;
        int first, end;
    } ranges[] = {
        {"every frame", 0, frames},
        {"from the second frame", 1, frames},
        {"a middle stretch: the tracker measures again after it", 100, 900},
        {"all but the first frames", 5, frames},
        {"none", 0, 0},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.name);
        // Declared before the tracker, which is handed its address, so that it is destroyed after
        // it.
        RangeSource source(all, range.first, range.end);
        auto tracking = Make(44100, 2);
        tracking->SetDistanceSource(&source);
        FeedAll(*tracking, channels);
        EXPECT_EQ(MarksOf(*tracking), expected);
        // Only frames of fed audio are asked for: the flushing silence is measured here.
        EXPECT_EQ(source.furthest, frames - 1);
    }
}

// The BPM analysis stops decoding where the look-ahead has the frames: whatever the tracker
// takes without audio, and wherever the source stops, the marks are those of the audio.
TEST(COnsetTracking, FramesTakenWithoutTheirAudioLeaveTheMarksUnchanged) {
    const auto channels = StereoDrums();
    const FrameValues all = MeasureFrames(channels);
    const int frames = int(all.distances.size());
    const int samples = int(channels[0].size());
    auto alone = Make(44100, 2);
    FeedAll(*alone, channels);
    const auto expected = MarksOf(*alone);

    // In the first two cases 40960 samples come first, enough for 153 complete frames. The 300
    // samples of the last case do not fill even one frame, so the skip starts with audio waiting
    // but nothing measured.
    const struct {
        const char* name;
        int fedFirst; // samples fed before the skip
        int sourceEnd, skipEnd;
    } cases[] = {
        {"to the source's end, then the tail", 4096 * 10, frames, frames - 40},
        {"the source stops short: the audio from there", 4096 * 10, 900, frames},
        {"from the very start", 0, frames, 500},
        {"one block in: the history is short of two frames", 300, frames, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RangeSource source(all, 0, c.sourceEnd);
        auto tracking = Make(44100, 2);
        tracking->SetDistanceSource(&source);
        const float* head[] = {channels[0].data(), channels[1].data()};
        tracking->Process(head, c.fedFirst);
        // Returns the first frame not taken, which is the source's end or the requested end,
        // whichever comes first. The second case asks for every frame but gets to 900.
        const int reached = tracking->SkipFromSource(c.skipEnd);
        EXPECT_EQ(reached, std::min(c.sourceEnd, c.skipEnd));
        EXPECT_EQ(tracking->FrameCount(), reached);
        // Feeding resumes at the sample that ResumeSample names for that frame, not where the
        // first feed stopped. The audio in between is left out, as it would be if it had not been
        // decoded.
        for (int at = COnsetTracking::ResumeSample(reached); at < samples; at += 4096) {
            const float* block[] = {channels[0].data() + at, channels[1].data() + at};
            tracking->Process(block, std::min(4096, samples - at));
        }
        tracking->FinishProcessing();
        // Exact equality with the fully fed tracker: a history wrongly rebuilt at the resume point
        // would shift or rescale marks.
        EXPECT_EQ(MarksOf(*tracking), expected);
    }
    // Nothing to take: nothing changes.
    RangeSource none(all, 0, 0);
    auto tracking = Make(44100, 2);
    tracking->SetDistanceSource(&none);
    // -1 tells that no frame was taken, which differs from a frame number the caller could resume
    // from.
    EXPECT_EQ(tracking->SkipFromSource(frames), -1);
}
