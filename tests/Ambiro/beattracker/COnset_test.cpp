#include "Ambiro/beattracker/COnset.h"

#include <gtest/gtest.h>

#include <vector>

TEST(COnset, BandLimitsFollowTheSampleRate) {
    struct Case {
        int sampleRate, band, lower, upper;
    };
    const Case cases[] = {
        {44100, 0, 0, 10}, {44100, 1, 36, 103}, {44100, 2, 185, 698}, {44100, 5, 185, 698},
        {48000, 0, 0, 10}, {48000, 1, 33, 95},  {48000, 2, 170, 641}, //
        {96000, 0, 0, 5},  {96000, 1, 16, 48},  {96000, 2, 84, 321},
    };
    for (const Case& c : cases) {
        const COnset onset(c.band, float(c.sampleRate) / 2048.0f, 4, 16);
        EXPECT_EQ(onset.lowerBin(), c.lower) << c.sampleRate << " band " << c.band;
        EXPECT_EQ(onset.upperBin(), c.upper) << c.sampleRate << " band " << c.band;
    }
}

TEST(COnset, ABinContributesOnlyWhenItRoseInTheLastTwoFrames) {
    // Band 0 at 44100 Hz covers bins 0 to 9.
    auto onsetValue = [](const std::vector<float>& s1, const std::vector<float>& s0) {
        COnset onset(0, 44100.0f / 2048.0f, 4, 16);
        const std::vector<float> silent(10, 0.0f);
        EXPECT_EQ(onset.onsOnsetComp(silent.data(), 0), 0.0f);
        EXPECT_EQ(onset.onsOnsetComp(silent.data(), 1), 0.0f);
        // The first three frames only fill the history, whatever they hold.
        EXPECT_EQ(onset.onsOnsetComp(s1.data(), 2), 0.0f);
        return onset.onsOnsetComp(s0.data(), 3);
    };
    std::vector<float> s1(10, 0.0f), s0(10, 0.5f);
    s1[4] = 1.0f;
    EXPECT_EQ(onsetValue(s1, s0), 1.0f); // max(S1, S0) - reference 0

    std::vector<float> gap = s0;
    gap[5] = 0.0f; // one neighbour in the current frame did not rise
    EXPECT_EQ(onsetValue(s1, gap), 0.0f);
}

TEST(COnset, PeaksAreStrictAndLookedForAfterTheFirstDip) {
    std::vector<int> lags;
    std::vector<float> values;
    //                        0   1  2  3  4  5  6  7  8  9
    const float plateau[] = {9, 8, 5, 6, 6, 4, 7, 3, 3, 0};
    COnset::FindPeaks(plateau, 10, lags, values);
    EXPECT_EQ(lags, (std::vector<int>{6})); // the plateau 6, 6 is no peak
    EXPECT_EQ(values, (std::vector<float>{7}));

    const float falling[] = {9, 8, 7, 6, 5, 4, 3, 2};
    COnset::FindPeaks(falling, 8, lags, values);
    EXPECT_TRUE(lags.empty());
}

TEST(COnset, CombHoldsSubMultiplesThenMultiples) {
    std::vector<int> comb(300);
    int n = COnset::CombLagsFor(60, 300, comb.data());
    EXPECT_EQ(std::vector<int>(comb.begin(), comb.begin() + n),
              (std::vector<int>{20, 30, 60, 120, 180, 240}));
    n = COnset::CombLagsFor(25, 100, comb.data()); // 25 frames or less: no sub-multiples
    EXPECT_EQ(std::vector<int>(comb.begin(), comb.begin() + n), (std::vector<int>{25, 50, 75}));
    EXPECT_EQ(COnset::CombLagsFor(-1, 100, comb.data()), 0);
}

TEST(COnset, CombPeakRemovalStaysInsideTheCombArray) {
    // A peak before the first comb lag is compared with nothing before the array.
    const int comb[] = {20, 30, 60, 120};
    std::vector<int> lags = {19, 30, 45, 61, 119, 200};
    std::vector<float> values(lags.size(), 1.0f);
    COnset::ZeroCombPeaks(comb, 4, lags, values);
    EXPECT_EQ(values, (std::vector<float>{1, 0, 1, 1, 1, 1}));

    // Peaks past the last comb lag walk beyond the array's end without reading there.
    lags = {20, 30, 60, 120, 240, 480};
    values.assign(lags.size(), 1.0f);
    COnset::ZeroCombPeaks(comb, 4, lags, values);
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0, 0, 1, 1}));
}

TEST(COnset, PeriodicOnsetsGiveTheirIntervalAndNoPeakGivesNone) {
    constexpr int frames = 300;
    COnset periodic(0, 21.5f, 4, frames);
    // A small floor makes the autocorrelation fall between its peaks, so that it has dips.
    std::vector<float> function(frames, 0.1f);
    for (int f = 5; f < frames; f += 30)
        function[f] = 1.0f;
    // Every peak lies on the comb of the best lag: the second strength is the first one.
    EXPECT_EQ(periodic.onsOnsetProc(function.data()), 1.0f);
    EXPECT_EQ(periodic.bestLag(), 30);
    EXPECT_EQ(periodic.peakLags().front(), 30);
    periodic.onsGetIntersec(frames * 256, 256);
    EXPECT_EQ(periodic.onsGetBeatInterval(), 30 * 256);

    COnset flat(0, 21.5f, 4, frames);
    std::vector<float> silence(frames, 0.0f);
    EXPECT_EQ(flat.onsOnsetProc(silence.data()), 1.0f);
    EXPECT_EQ(flat.bestLag(), -1);
    flat.onsGetIntersec(frames * 256, 256); // -256 inside, reported as -1
    EXPECT_EQ(flat.onsGetBeatInterval(), -1);
}
