/*
 * Checks where the start point analysis finds the first loud sample, how many blocks it reads on
 * the way and which messages it sends. The parameterised test places one click in a silent track
 * and varies its position, its magnitude and the length of the search window. Separate tests cover
 * a track that ends before its window, stereo sound and a movie without sound.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateStartPoint.h"
#include "Ambiro/SendMessages.h"
#include "LoaderFixtures.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace Ambiro;
using namespace ambirotest;

constexpr int kRate = 44100;

// Silence with one sample of `magnitude` (16-bit units, negative) at `frame`.
std::vector<int16_t> Click(int frame, int magnitude, int frames = 2 * kRate) {
    std::vector<int16_t> samples(size_t(frames), 0);
    // A negative frame leaves the track silent.
    if (frame >= 0)
        samples[size_t(frame)] = int16_t(-magnitude);
    return samples;
}

// The count is that of the frames before the block, so the first block reports 0 and the second
// 4096.
Message BlockProgress(uint32_t framesRead) {
    return Message{kSongLoaderMessage_Progress, Progress::kStartPointBlock, framesRead, 0.0, 0};
}

struct StartPointCase {
    const char* name;
    int frame;     // of the one loud sample; -1 none
    int magnitude; // 16-bit units
    uint32_t seconds;
    // Only the sign of this value is used by the test, which works out the exact time from the
    // frame.
    double expected;     // seconds; -1 none found
    uint32_t blocksRead; // progress messages before the result
};

class CalculateStartPointTest : public ::testing::TestWithParam<StartPointCase> {};

TEST_P(CalculateStartPointTest, FindsTheFirstSampleLouderThan20) {
    const StartPointCase& c = GetParam();
    Tracks tracks;
    const int32_t movie = OpenMovie(tracks.wav("click.wav", kRate, Click(c.frame, c.magnitude)));
    MessageLog log;
    SongLoaderData record;

    EXPECT_EQ(CalculateStartPoint(record, movie, c.seconds), kAmbiroNoErr);

    // The block that holds the click reports its progress before the result is sent. Frame 5000
    // lies in the second block (4096 to 8191), so BlockProgress(0) and BlockProgress(4096) come
    // first, then the stage message with the time in seconds as its value and the frame as its
    // progress.
    std::vector<Message> expected;
    for (uint32_t block = 0; block < c.blocksRead; ++block)
        expected.push_back(BlockProgress(block * 4096));
    if (c.expected >= 0)
        expected.push_back(StageMessage(Stage::kStartPointFound, double(c.frame) / kRate, uint32_t(c.frame)));
    else
        expected.push_back(StageMessage(Stage::kNoStartPoint));
    EXPECT_EQ(log.take(record), expected);
    EXPECT_DOUBLE_EQ(record.results.FoundStartPoint, c.expected >= 0 ? double(c.frame) / kRate : -1.0);
    platform::media::DisposeMovie(movie);
}

// Frames 4000 and 5000 lie on either side of the first block's end at 4096, which shows that a
// window of 0 seconds reads exactly one block. A click at frame 0 gives 0.0, a valid start point
// distinct from the -1 for none. The case names become gtest test names, so they must be unique
// and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateStartPointTest,
    ::testing::Values(StartPointCase{"Magnitude21AtFrame5000", 5000, 21, 1, 5000.0 / kRate, 2},
                      // 20 never counts: the one-second window reads 11 blocks (the last one
                      // starting at frame 40,960, not past 44,100) and finds nothing.
                      StartPointCase{"Magnitude20NeverCounts", 5000, 20, 1, -1, 11},
                      // With 0 seconds one block of 4,096 frames is still examined.
                      StartPointCase{"ZeroSecondsStillReadsOneBlock", 4000, 1000, 0, 4000.0 / kRate, 1},
                      StartPointCase{"ZeroSecondsReadsNoSecondBlock", 5000, 1000, 0, -1, 1},
                      StartPointCase{"LoudFirstSample", 0, 32767, 5, 0.0, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CalculateStartPoint, SilentTrackShorterThanTheWindowEndsAtItsEnd) {
    Tracks tracks;
    // 10,000 frames: three blocks, the last one short and complete.
    const int32_t movie = OpenMovie(tracks.wav("silence.wav", kRate, Click(-1, 0, 10000)));
    MessageLog log;
    SongLoaderData record;
    EXPECT_EQ(CalculateStartPoint(record, movie, 30), kAmbiroNoErr);
    const std::vector<Message> expected{BlockProgress(0), BlockProgress(4096), BlockProgress(8192),
                                        StageMessage(Stage::kNoStartPoint)};
    EXPECT_EQ(log.take(record), expected);
    EXPECT_EQ(record.results.FoundStartPoint, -1.0);
    platform::media::DisposeMovie(movie);
}

TEST(CalculateStartPoint, StereoTrackIsMixedDownBeforeTheThreshold) {
    Tracks tracks;
    // Left +30, right -30 at frame 100 cancel out; left +50, right +50 at frame 3000 do not.
    std::vector<int16_t> samples(size_t(2 * kRate * 2), 0);
    // Samples are interleaved, so frame f has its left sample at index 2f and its right one at 2f
    // + 1. Either channel of frame 100 taken alone would pass the threshold of 20 and give 100 /
    // kRate.
    samples[200] = 30;
    samples[201] = -30;
    samples[6000] = 50;
    samples[6001] = 50;
    const auto file = tracks.path() / "stereo.wav";
    // Written directly because Tracks::wav makes mono files only.
    testsupport::WriteWav16(file, kRate, 2, samples);
    const int32_t movie = OpenMovie(file);
    MessageLog log;
    SongLoaderData record;
    EXPECT_EQ(CalculateStartPoint(record, movie, 1), kAmbiroNoErr);
    EXPECT_DOUBLE_EQ(record.results.FoundStartPoint, 3000.0 / kRate);
    platform::media::DisposeMovie(movie);
}

TEST(CalculateStartPoint, AMovieWithoutSoundReportsTheExtractionsFailure) {
    Tracks tracks;
    const int32_t movie = OpenMovie(tracks.videoOnly());
    MessageLog log;
    SongLoaderData record;
    const int32_t err = CalculateStartPoint(record, movie, 1);
    EXPECT_NE(err, 0);
    // The error code is not fixed here: the message must carry the same code that the analysis
    // returned, and no progress may come before it.
    const std::vector<Message> expected{
        Message{kSongLoaderMessage_AnalysisError, AnalysisError::kBeginExtraction, 0, 0.0, err}};
    EXPECT_EQ(log.take(record), expected);
    platform::media::DisposeMovie(movie);
}

} // namespace
