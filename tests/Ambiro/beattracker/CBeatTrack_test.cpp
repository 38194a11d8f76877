/*
 * Checks the grid tracker, which reads a list of onsets and writes beats into a second list.
 * PreProcessData builds the grids from the onsets, GetState hands them out, and Reset puts them
 * back with a tempo value and a start position before the backward and forward passes run. The
 * tests own both lists and pass their addresses to the tracker, so the lists are declared first
 * and outlive it.
 */
#include "Ambiro/beattracker/CBeatMarks.h"
#include "Ambiro/beattracker/CBeatTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRate = 44100;

// Gives the onsets one common strength, so that differences in a result come from their spacing.
CBeatMarks Onsets(const std::vector<int>& positions) {
    CBeatMarks marks;
    for (int p : positions)
        marks.AddMark(p, 0.8f);
    return marks;
}

} // namespace

TEST(CBeatTrack, FiveOnsetsBuildNoGrids) {
    CBeatMarks onsets = Onsets({0, 10000, 20000, 30000, 40000});
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 0.0f, kRate);
    EXPECT_EQ(track.PreProcessData(), 0);
    EXPECT_EQ(track.PreProcessData(), 0);
    // A period of 0 shows that the grid is still unbuilt, even though both calls returned 0.
    EXPECT_EQ(track.Grid(2).period, 0.0f);
    EXPECT_EQ(beats.GetNumOfMarks(), 0);
}

TEST(CBeatTrack, GridsGetAPositivePeriodFromCoincidingOrUnorderedOnsets) {
    // Gaps of 0 or below give no period; building the grids must still end.
    const std::vector<std::vector<int>> cases = {
        {1000, 1000, 1000, 1000, 1000, 1000},
        {5000, 4000, 3000, 2000, 1000, 0},
    };
    for (const auto& positions : cases) {
        CBeatMarks onsets = Onsets(positions);
        CBeatMarks beats;
        CBeatTrack track(&onsets, &beats, 0.0f, kRate);
        EXPECT_EQ(track.PreProcessData(), 0);
        const stBeatGrid& unit = track.Grid(track.UnitGridIndex());
        EXPECT_EQ(unit.ratio, 1.0f);
        EXPECT_GT(unit.period, 0.0f);
        EXPECT_GE(unit.tempo, 80.0f);
        EXPECT_LE(unit.tempo, 200.0f);
        track.PreProcessData();
    }
}

TEST(CBeatTrack, GridsFromTheFirstGapsLandBetweenEightyAndTwoHundred) {
    // Gaps of half a second (tempo value 60) are halved to a unit of 11025 samples (120).
    CBeatMarks onsets = Onsets({0, 22050, 44100, 66150, 88200, 110250, 132300});
    // The tempo value is 30 x 44100 / period: 22050 samples give 60, below the range, and 11025
    // give 120. The grid of ratio 4 then has a period of 44100 samples, while its tempo stays that
    // of the unit, 120.
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 0.0f, kRate);
    track.PreProcessData();
    const float ratios[] = {4, 2, 1, 0.5f, 6, 3, 1.5f};
    for (int g = 0; g < CBeatTrackIf::kNumGrids; ++g) {
        EXPECT_EQ(track.Grid(g).ratio, ratios[g]);
        EXPECT_FLOAT_EQ(track.Grid(g).period, 11025.0f * ratios[g]);
        EXPECT_FLOAT_EQ(track.Grid(g).tempo, 120.0f);
    }
}

TEST(CBeatTrack, OnsetWeightsFollowTheGapsAround) {
    // Tolerance 25 ms = 1102.5 samples.
    CBeatMarks onsets = Onsets({0, 5000, 13000, 14000});
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 0.0f, kRate);
    EXPECT_EQ(track.OnsetWeight(0), 1.0f);  // the next gap is far longer than none before
    // The gap after must exceed the one before by more than the tolerance to count as longer; 8000
    // does, but stays under twice 5000.
    EXPECT_EQ(track.OnsetWeight(1), 0.5f);  // 8000 after 5000: longer, but not twice
    EXPECT_EQ(track.OnsetWeight(2), 0.25f); // a short gap follows
    EXPECT_EQ(track.OnsetWeight(3), 0.25f); // nothing follows the last onset
}

TEST(CBeatTrack, ForwardPassMarksEveryBeatOfRegularOnsets) {
    std::vector<int> positions;
    for (int i = 0; i < 40; ++i)
        positions.push_back(i * 22050); // 120 BPM: tempo value 60
    CBeatMarks onsets = Onsets(positions);
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 60.0f, kRate);
    track.PreProcessData();
    track.PreProcessData();
    stBeatGrid* grids = nullptr;
    float exponent = 0.0f;
    ASSERT_EQ(track.GetState(&grids, &exponent), CBeatTrackIf::kNumGrids);
    // Copied out because the grids pointer comes from the tracker, whose passes move the grids;
    // Reset needs the state as it was here.
    const std::vector<stBeatGrid> saved(grids, grids + CBeatTrackIf::kNumGrids);

    beats.Reset();
    // Starts at 66150, the fourth onset, so the backward pass has beats to cover before the
    // forward one begins.
    track.Reset(60.0f, saved.data(), exponent, 22050 * 3);
    track.ProcessDataBkwd();
    // Empties the list between the passes, so the beats counted below come from the forward pass
    // alone.
    beats.Reset();
    track.ProcessData();
    // The pass ends with the beat whose next expected onset is the last one.
    ASSERT_EQ(beats.GetNumOfMarks(), 39);
    for (int i = 0; i < beats.GetNumOfMarks(); ++i) {
        EXPECT_NEAR(beats.GetMark(i), positions[i], 2) << i;
        EXPECT_NEAR(beats.Entry(i).tempo, 60.0f, 0.1f) << i;
    }
    EXPECT_LE(track.MatchExponent(), 50.0f);
}

TEST(CBeatTrack, PassesEndOnAPeriodThatCannotMoveTheGrids) {
    std::vector<int> positions;
    for (int i = 0; i < 20; ++i)
        positions.push_back(i * 22050);
    CBeatMarks onsets = Onsets(positions);
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 60.0f, kRate);
    track.PreProcessData();
    stBeatGrid* grids = nullptr;
    float exponent = 0.0f;
    track.GetState(&grids, &exponent);
    const std::vector<stBeatGrid> saved(grids, grids + CBeatTrackIf::kNumGrids);
    // A tempo value of -5 makes the period negative. One of 1e30 makes it about 1.3e-24 samples,
    // too small to change a float position of any normal size when added. A pass that waited for
    // the grids to advance would not end with either.
    for (float bpm : {-5.0f, 1e30f}) {
        track.Reset(bpm, saved.data(), exponent, 0);
        EXPECT_EQ(track.ProcessDataBkwd(), 0);
        EXPECT_EQ(track.ProcessData(), 0);
        EXPECT_EQ(track.PreProcessData(), 0);
    }
}

TEST(CBeatTrack, DownbeatIsThePhaseWithTheMostEnergyTimesScore) {
    CBeatMarks onsets;
    CBeatMarks beats;
    CBeatTrack track(&onsets, &beats, 0.0f, kRate);
    EXPECT_EQ(track.GetOnsetOffset(4), -1); // no beats: no phase has a sum above 0
    for (int i = 0; i < 12; ++i)
        beats.AddMark(i * 1000, i % 4 == 1 ? 0.9f : 0.3f, 60.0f, 0.5f);
    // Phase 1 holds beats 1, 5 and 9: 3 x 0.9 x 0.5 = 1.35, against 0.45 for the other phases.
    EXPECT_EQ(track.GetOnsetOffset(4), 1);
    EXPECT_EQ(track.GetOnsetOffset(0), -1);
}
