/*
 * Checks the loop tempo estimator, which splits a buffer of fixed length into frames, derives an
 * onset curve for each frequency band and picks the tempo of one band. The static steps, namely
 * the number of bands, the folding of a tempo and the choice of a band, are tested with plain
 * numbers. The remaining tests create an estimator, give it one whole buffer with Process and read
 * GetBPM.
 */
#include "Ambiro/beattracker/CDaLoopa.h"
#include "support/DrumPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(CDaLoopa, DropsTheBandsTheSampleRateCannotReach) {
    struct Case {
        int requested, sampleRate, bands;
    };
    // The request is an upper limit that the rate can lower: 22050 Hz leaves two of three bands
    // and 399 Hz none. A negative request counts as 0.
    const Case cases[] = {{3, 44100, 3}, {3, 48000, 3}, {3, 30000, 3}, {3, 22050, 2},
                          {3, 4000, 1},  {3, 399, 0},   {2, 4000, 1},  {2, 44100, 2},
                          {1, 300, 0},   {0, 44100, 0}, {-2, 44100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CDaLoopa::BandsFor(c.requested, c.sampleRate), c.bands)
            << c.requested << " " << c.sampleRate;
}

TEST(CDaLoopa, FoldsTempoValuesIntoFiftyToOneHundredEighty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Halving repeats until the value fits: 361 gives 180.5, still above 180, then 90.25. Both
    // limits belong to the range. Zero, negative and non-finite values have no octave inside it
    // and give 0.
    const float cases[][2] = {{361.0f, 90.25f}, {49.9f, 99.8f},   {180.0f, 180.0f},
                              {50.0f, 50.0f},   {720.0f, 180.0f}, {0.0f, 0.0f},
                              {-5.0f, 0.0f},    {nan, 0.0f},      {inf, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CDaLoopa::FoldTempo(c[0]), c[1]) << c[0];
}

TEST(CDaLoopa, ChoosesTheHighestBandAmongEqualScoresAndNoneWhenAllAreNegative) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CDaLoopa::ChooseBand({2.0f, 1.0f, 2.0f}), 2);
    EXPECT_EQ(CDaLoopa::ChooseBand({3.0f, 1.0f, 2.0f}), 0);
    // NaN compares false with every number, so bands with such scores must not hide the valid one.
    EXPECT_EQ(CDaLoopa::ChooseBand({nan, 1.0f, nan}), 1);
    EXPECT_EQ(CDaLoopa::ChooseBand({-1.0f, -2.0f, -0.5f}), -1);
    EXPECT_EQ(CDaLoopa::ChooseBand({nan, nan}), -1);
    EXPECT_EQ(CDaLoopa::ChooseBand({}), -1);
}

TEST(CDaLoopa, ShortestBufferGivesEightFramesAndSilenceNoTempo) {
    CDaLoopa* loopa = nullptr;
    ASSERT_EQ(CDaLoopa::CreateInstance(loopa, 3, 2048, 256, 4096, 44100), kBeatNoError);
    // (4096 - 2048) / 256 = 8: the last full window, which would start at sample 2048, is not
    // counted.
    EXPECT_EQ(loopa->numFrames(), 8);
    EXPECT_EQ(loopa->GetBPM(), 0.0f); // before Process
    const std::vector<float> silence(4096, 0.0f);
    loopa->Process(silence.data());
    ASSERT_EQ(loopa->onsetCurve(0).size(), 8u);
    EXPECT_EQ(loopa->onsetCurve(0).back(), 0.0f);
    // Every band finds no interval; the chosen one yields 0.
    EXPECT_EQ(loopa->GetBPM(), 0.0f);
    CDaLoopa::DestroyInstance(loopa);

    // Each refused call differs from the accepted one above in a single argument: 1000 for 2048,
    // then 0 for 256.
    EXPECT_EQ(CDaLoopa::CreateInstance(loopa, 3, 1000, 256, 4096, 44100), kBeatErrorInvalidArgument);
    EXPECT_EQ(loopa, nullptr);
    EXPECT_EQ(CDaLoopa::CreateInstance(loopa, 3, 2048, 0, 4096, 44100), kBeatErrorInvalidArgument);
}

TEST(CDaLoopa, FindsTheTempoOfAClickTrackUpToItsOctave) {
    for (double bpm : {90.0, 125.0}) {
        const auto clicks = testsupport::ClickTrack(bpm, 44100, 12.0);
        CDaLoopa* loopa = nullptr;
        ASSERT_EQ(CDaLoopa::CreateInstance(loopa, 3, 2048, 256, int(clicks.size()), 44100), kBeatNoError);
        loopa->Process(clicks.data());
        // The result is a tempo value: some octave of the beats per minute within 50 to 180.
        const float value = loopa->GetBPM();
        // The distance in octaves: 62.5 for 125 BPM gives -1 and passes like 125 itself. The
        // allowed 0.03 of an octave is about 2 % in tempo.
        const double octaves = std::log2(value / bpm);
        EXPECT_NEAR(octaves, std::round(octaves), 0.03) << bpm << " gave " << value;
        CDaLoopa::DestroyInstance(loopa);
    }
}
