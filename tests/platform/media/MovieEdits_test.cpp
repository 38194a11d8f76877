/*
 * Builds movies by copying stretches of a WAV movie into blank ones and inserting silence, then
 * reads the result back as float samples and compares it with the known signal. Times are given in
 * the scale of the movie they belong to: frames at 44100 for the WAV, 600ths for a blank movie.
 * The last two tests open one file several times and compare the source behind each first segment
 * to show that the decoded audio is shared.
 */
#include "MediaFixtures.h"

#include "media/MovieEdits.h"
#include "media/TimeScale.h"
#include "media/Tracks.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <thread>

using namespace platform::media;
namespace status = platform::status;

namespace {

// A blank movie (time scale 600) bound to the virtual device.
int32_t BlankMovie() {
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void; after
    // a failure the caller gets whatever the handle holds, 0 at the start.
    int32_t context = 0, movie = 0;
    EXPECT_EQ(platform::audio::AudioContextCreateForDevice("quendal.virtual", &context), 0);
    NewMovieProperties properties;
    properties.audioContext = context;
    EXPECT_EQ(NewMovieFromProperties(properties, &movie), 0);
    EXPECT_EQ(platform::audio::AudioContextRelease(context), 0); // the movie keeps its own
    return movie;
}

TEST(MovieEdits, BlankMovieIsEmptyAndBoundToItsDevice) {
    const int32_t movie = BlankMovie();
    int32_t scale = 0, count = -1;
    int64_t duration = -1;
    std::string device;
    EXPECT_EQ(GetMovieTimeScale(movie, &scale), 0);
    EXPECT_EQ(scale, kDefaultMovieTimeScale);
    EXPECT_EQ(GetMovieTrackCount(movie, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetMovieDuration(movie, &duration), 0);
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(GetMovieAudioDevice(movie, &device), 0);
    EXPECT_EQ(device, "quendal.virtual");
    // The call succeeds but adds no time, which is why the loops below insert their audio before
    // their silence.
    EXPECT_EQ(InsertEmptyMovieSegment(movie, 0, 60), 0); // nothing to insert into
    EXPECT_EQ(GetMovieDuration(movie, &duration), 0);
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

// A stutter loop as the deck builds it: `pad` units of silence at scale 600, then
// `length` frames of the master from `start`.
struct Loop {
    // Start and length count master frames, while the pad counts 600ths of a second: a pad of 60
    // is 4410 frames.
    int64_t start;
    int64_t length;
    int64_t pad;
};

class StutterLoop : public testing::TestWithParam<Loop> {};

TEST_P(StutterLoop, HoldsSilenceThenTheCopiedStretch) {
    const Loop loop = GetParam();
    int32_t master = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &master), 0);
    const int32_t stutter = BlankMovie();
    // Audio goes in first, because silence inserted into a movie without tracks is dropped.
    // Inserting the pad at 0 afterwards pushes the audio back.
    ASSERT_EQ(InsertMovieSegment(master, stutter, loop.start, loop.length, 0), 0);
    if (loop.pad > 0) {
        ASSERT_EQ(InsertEmptyMovieSegment(stutter, 0, loop.pad), 0);
    }

    const int64_t padFrames = Rescale(loop.pad, 600, mediatest::kRate);
    // A stretch past the master's end is cut: from 40000, 8000 frames asked give 44137 - 40000 =
    // 4137.
    const int64_t copied = std::min<int64_t>(loop.length, mediatest::kFrames - loop.start);
    int64_t duration = 0;
    ASSERT_EQ(GetMovieDuration(stutter, &duration), 0);
    // With a pad of 60 and 6615 frames of audio, 4410 + 6615 = 11025 frames are 150 units.
    EXPECT_EQ(duration, Rescale(padFrames + copied, mediatest::kRate, 600));
    const auto planes = mediatest::ExtractFloat(stutter);
    ASSERT_EQ(planes.size(), 2u);
    ASSERT_EQ(int64_t(planes[0].size()), padFrames + copied);
    for (int64_t f = 0; f < padFrames; ++f)
        ASSERT_EQ(planes[1][size_t(f)], 0.0f);
    // Compared exactly, on the right channel: the copy must neither resample nor shift by a frame.
    for (int64_t f = 0; f < copied; ++f)
        ASSERT_EQ(planes[1][size_t(padFrames + f)], mediatest::SignalAt(int(loop.start + f), 1)) << f;

    // The loop shares the master's audio but not its edits.
    ASSERT_EQ(InsertEmptyMovieSegment(master, 0, 1000), 0);
    // A loop that read through the master's edit list would now start with the master's new
    // silence.
    EXPECT_EQ(mediatest::ExtractFloat(stutter), planes);
    EXPECT_EQ(DisposeMovie(master), 0);
    EXPECT_EQ(mediatest::ExtractFloat(stutter), planes) << "the loop outlives its master";
    EXPECT_EQ(DisposeMovie(stutter), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, StutterLoop,
                         testing::Values(Loop{9850, 11025, 0}, // the middle of the track
                                         Loop{0, 6615, 60},    // 0.1 s silence, 0.15 s audio
                                         Loop{0, 4410, 90},    // a stutter point at 0
                                         Loop{40000, 8000, 0}  // cut at the end of the track
                                         ));

TEST(MovieEdits, InsertIntoTrackOfOtherRateIsRefused) {
    int32_t master = 0, other = 0, count = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &master), 0);
    const int32_t stutter = BlankMovie();
    // This first insert gives the blank movie a track at the master's rate, which the 22050 Hz
    // movie then fails to match.
    ASSERT_EQ(InsertMovieSegment(master, stutter, 0, 100, 0), 0);
    testsupport::WriteWav16(mediatest::TheFixtures().path("rate-22050.wav"), 22050, 2,
                            std::vector<int16_t>(2000, 7));
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::TheFixtures().path("rate-22050.wav"), &other), 0);
    EXPECT_EQ(InsertMovieSegment(other, stutter, 0, 10, 0), status::kMediaTypesDontMatch);
    EXPECT_EQ(InsertMovieSegment(master, stutter, -1, 10, 0), status::kInvalidTime);
    EXPECT_EQ(InsertMovieSegment(master, 0, 0, 10, 0), status::kInvalidMovie);
    // The one track comes from the accepted insert; the refused ones left nothing behind.
    EXPECT_EQ(GetMovieTrackCount(stutter, &count), 0);
    EXPECT_EQ(count, 1);
    for (const int32_t movie : {master, other, stutter})
        EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieEdits, MoviesOfOneTrackShareOneDecodedBuffer) {
    const auto file = mediatest::Fixture("signal.flac");
    int32_t master = 0, cue = 0, fromMemory = 0, otherMemory = 0;
    ASSERT_EQ(mediatest::OpenFromURL(file, &master, true), 0);
    ASSERT_EQ(mediatest::OpenFromURL(file, &cue), 0);
    // Two separate strings, so that sharing must rest on the content and not on the address of the
    // bytes.
    std::string bytes, sameBytes;
    ASSERT_EQ(mediatest::OpenFromMemory(file, &bytes, &fromMemory), 0);
    ASSERT_EQ(mediatest::OpenFromMemory(file, &sameBytes, &otherMemory), 0);
    MovieSound a, b, c, d;
    ASSERT_EQ(GetMovieSound(master, &a), 0);
    ASSERT_EQ(GetMovieSound(cue, &b), 0);
    ASSERT_EQ(GetMovieSound(fromMemory, &c), 0);
    ASSERT_EQ(GetMovieSound(otherMemory, &d), 0);
    EXPECT_EQ(a.edits->segments().at(0).source, b.edits->segments().at(0).source);
    EXPECT_EQ(c.edits->segments().at(0).source, d.edits->segments().at(0).source)
        << "two copies of the same bytes in memory";
    // Sharing the audio does not share the settings: only the master was opened with its pitch
    // kept.
    bool preservesPitch = false;
    EXPECT_EQ(GetMoviePreservesPitch(master, &preservesPitch), 0);
    EXPECT_TRUE(preservesPitch);
    EXPECT_EQ(GetMoviePreservesPitch(cue, &preservesPitch), 0);
    EXPECT_FALSE(preservesPitch);
    for (const int32_t movie : {master, cue, fromMemory, otherMemory})
        EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieEdits, MoviesOpenedAtOnceFromSeveralThreadsShareTheirBuffer) {
    const auto file = mediatest::Fixture("signal.ogg");
    // Both vectors get their full size before the threads start, and each thread writes only its
    // own elements, so no lock is needed.
    std::vector<int32_t> movies(4, 0);
    std::vector<int32_t> results(movies.size(), -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < movies.size(); ++i)
        threads.emplace_back([&, i] { results[i] = mediatest::OpenFromURL(file, &movies[i]); });
    for (auto& thread : threads)
        thread.join();
    std::vector<MovieSound> sounds(movies.size());
    for (size_t i = 0; i < movies.size(); ++i) {
        ASSERT_EQ(results[i], 0);
        ASSERT_EQ(GetMovieSound(movies[i], &sounds[i]), 0);
        EXPECT_EQ(sounds[i].edits->segments().at(0).source, sounds[0].edits->segments().at(0).source);
    }
    for (const int32_t movie : movies)
        EXPECT_EQ(DisposeMovie(movie), 0);
}

} // namespace
