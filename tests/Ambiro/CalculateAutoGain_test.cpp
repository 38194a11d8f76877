/*
 * Checks the auto gain analysis on generated tracks in which each second has a known level, so the
 * peak of a window tells which second was read. Levels builds the samples, and Measure runs the
 * analysis on them and returns status, messages and result together. The tests then compare the
 * whole message list, so an extra or missing progress message fails as well.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateAutoGain.h"
#include "Ambiro/SendMessages.h"
#include "LoaderFixtures.h"
#include "media/Movies.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace Ambiro;
using namespace ambirotest;

constexpr int kRate = 8000;

// A track of `frames` frames at kRate whose second s holds the constant 8-bit level
// levels[s] (0 silence): the 8-bit extraction delivers 128 + level there, a peak of
// level + 1.
std::vector<int16_t> Levels(int frames, const std::map<int, int>& levels) {
    std::vector<int16_t> samples(size_t(frames), 0);
    // The factor 256 puts the level in the high byte of the sample: level 100 becomes 25600, the
    // byte 228, the peak 101. A level must stay at or below 127 to fit int16_t. The std::min cuts
    // the last second off at the end of a track that stops inside it.
    for (const auto& [second, level] : levels)
        for (int i = second * kRate; i < std::min(frames, (second + 1) * kRate); ++i)
            samples[size_t(i)] = int16_t(level * 256);
    return samples;
}

Message WindowProgress(uint32_t window, double peak) {
    return Message{kSongLoaderMessage_Progress, Progress::kAutoGainWindow, window, peak, 0};
}

struct Measured {
    int32_t result = 0;
    std::vector<Message> messages;
    double found = 0;
};

Measured Measure(const std::vector<int16_t>& samples, uint32_t windows) {
    Tracks tracks;
    const int32_t movie = OpenMovie(tracks.wav("levels.wav", kRate, samples));
    MessageLog log;
    SongLoaderData record;
    Measured run;
    run.result = CalculateAutoGain(record, movie, windows);
    run.messages = log.take(record);
    // The record dies with this function, so its messages and result are copied out first.
    run.found = record.results.FoundAutoGain;
    platform::media::DisposeMovie(movie);
    return run;
}

// Bytes from 128 up count as byte - 127 and those below as 128 - byte, so {128, 200, 60} gives 1,
// 73 and 68, and the peak is 73. Only an empty buffer gives 0.
TEST(PeakLevel, CountsBothHalvesOfTheUnsignedRange) {
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t peak;
    } cases[] = {{{}, 0}, {{128}, 1}, {{127}, 1}, {{0}, 128}, {{255}, 128}, {{128, 200, 60}, 73}, {{1}, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(PeakLevel(c.bytes.data(), c.bytes.size()), c.peak) << c.bytes.size();
}

TEST(CalculateAutoGain, WindowsAreSpreadOverTheSong) {
    // A 200-second track with 10 windows measures the seconds starting at 30, 46, 61, 76,
    // 92, 107, 123, 138, 153 and 169. Each of those seconds has its own level and both
    // its neighbours a louder one, so a window read a frame early or late shows.
    const int seconds[] = {30, 46, 61, 76, 92, 107, 123, 138, 153, 169};
    std::map<int, int> levels;
    for (int k = 0; k < 10; ++k) {
        levels[seconds[k] - 1] = 100;
        levels[seconds[k] + 1] = 100;
    }
    for (int k = 0; k < 10; ++k)
        levels[seconds[k]] = 10 + k;
    const Measured run = Measure(Levels(200 * kRate, levels), 10);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    std::vector<Message> expected;
    // Levels 10 to 19 must arrive as peaks 11 to 20, numbered from 1; a window that touched a
    // neighbouring second would report 101.
    for (uint32_t k = 0; k < 10; ++k)
        expected.push_back(WindowProgress(k + 1, 11 + k));
    EXPECT_EQ(run.messages, expected);
    EXPECT_EQ(run.found, 20.0);
}

TEST(CalculateAutoGain, AThreeSecondSongMeasuresSecondOneTwice) {
    const Measured run = Measure(Levels(3 * kRate, {{0, 90}, {1, 40}, {2, 90}}), 10);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_EQ(run.messages, (std::vector<Message>{WindowProgress(1, 41), WindowProgress(2, 41)}));
    EXPECT_EQ(run.found, 41.0);
}

// The byte 0 has the highest possible peak, 128, so no later window could raise the result.
TEST(CalculateAutoGain, FullScaleEndsTheAnalysisWithoutItsProgress) {
    std::vector<int16_t> samples = Levels(3 * kRate, {{1, 40}});
    samples[size_t(kRate + 10)] = -32768; // the byte 0
    const Measured run = Measure(samples, 10);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.found, 128.0);
}

// The result is 0.0 here, not the -1.0 that stands for no result.
TEST(CalculateAutoGain, NoWindowsGivesZero) {
    const Measured run = Measure(Levels(3 * kRate, {{1, 40}}), 0);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.found, 0.0);
}

TEST(CalculateAutoGain, ASongShorterThanTwoSecondsHasNoAutoGain) {
    // 8000 * 19 / 10 is 15,200 frames, or 1.9 seconds.
    const Measured run = Measure(Levels(kRate * 19 / 10, {{0, 40}}), 10);
    EXPECT_EQ(run.result, kAmbiroMissing);
    EXPECT_EQ(run.messages, (std::vector<Message>{Message{kSongLoaderMessage_AnalysisError,
                                                          AnalysisError::kSongTooShort, 0, 0, 0}}));
    EXPECT_EQ(run.found, -1.0);
}

} // namespace
