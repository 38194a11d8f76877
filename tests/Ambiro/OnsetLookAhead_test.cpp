/*
 * Compares onset distances measured ahead of time on worker threads with a reference measurement
 * of the same sound, and the tempo the BPM analysis reports with the one the tracker finds alone.
 * Each test writes a generated drum pattern as a stereo WAV file and opens it as a movie. The
 * reference side pulls that movie's samples out as float planes, while the code under test gets
 * only the movie's handle, so both start from the same audio. The movie is disposed after the last
 * look-ahead on it has gone.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateBPM.h"
#include "Ambiro/OnsetLookAhead.h"
#include "Ambiro/SendMessages.h"
#include "Ambiro/beattracker/COnsetTracking.h"
#include "BpmDriver.h"
#include "LoaderFixtures.h"
#include "beattracker/OnsetFrameValues.h"
#include "media/AudioExtraction.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

using namespace Ambiro;
using namespace ambirotest;
using namespace platform::media;

constexpr int kRate = 44100;
constexpr int kFrameSize = 2048; // at 44,100 Hz

// A stereo 16-bit track of a drum pattern, the right channel quieter.
int32_t OpenStereoDrums(const Tracks& tracks, double seconds) {
    testsupport::DrumPatternSpec pattern;
    pattern.bpm = 126;
    pattern.sampleRate = kRate;
    pattern.seconds = seconds;
    pattern.seed = 5;
    std::vector<int16_t> stereo;
    for (const float sample : testsupport::DrumPattern(pattern)) {
        // Clamping comes before scaling because a sample beyond full scale would not fit int16_t:
        // 1.2 would become 39,320, while the clamped value becomes 32,767. Left and right are
        // pushed in turn, so the vector is interleaved.
        stereo.push_back(int16_t(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, sample)) * 32767.0f)));
        stereo.push_back(int16_t(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, sample * 0.6f)) * 32767.0f)));
    }
    const auto file = tracks.path() / "stereo.wav";
    testsupport::WriteWav16(file, kRate, 2, stereo);
    return OpenMovie(file);
}

// The movie's sound as the BPM analysis reads it: native float, one vector per channel.
std::vector<std::vector<float>> ReadPlanes(int32_t movie) {
    int32_t extraction = 0;
    EXPECT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), 0);
    StreamDescription description;
    EXPECT_EQ(GetMovieAudioExtractionDescription(extraction, &description), 0);
    std::vector<std::vector<float>> planes(description.channelsPerFrame);
    // One allocation holds the planes one after another, 4,096 floats each, so channel c starts at
    // c * 4096.
    std::vector<float> block(4096 * planes.size());
    std::vector<AudioBuffer> buffers(planes.size());
    uint32_t flags = 0;
    while (!(flags & kExtractionComplete)) {
        for (size_t c = 0; c < planes.size(); ++c)
            buffers[c] = AudioBuffer{1, 4096 * sizeof(float), block.data() + c * 4096};
        // The count goes in as the capacity and comes back as the frames delivered. Only that many
        // are appended, since a short last block leaves older samples behind them.
        uint32_t frames = 4096;
        EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags), 0);
        for (size_t c = 0; c < planes.size(); ++c)
            planes[c].insert(planes[c].end(), block.data() + c * 4096, block.data() + c * 4096 + frames);
    }
    MovieAudioExtractionEnd(extraction);
    return planes;
}

TEST(OnsetLookAhead, GivesTheDistancesTheTrackerMeasuresOnAnyNumberOfThreads) {
    Tracks tracks;
    const int32_t movie = OpenStereoDrums(tracks, 6.0);
    const onsettest::FrameValues expected = onsettest::MeasureFrames(ReadPlanes(movie), kFrameSize);
    const int frames = int(expected.distances.size());
    for (const int threads : {1, 3, 7}) {
        SCOPED_TRACE(threads);
        OnsetLookAhead lookAhead(movie, kRate, 2, frames, threads, nullptr);
        // Asked out of order: every run answers for its own frames.
        for (const int frame : {frames - 1, 0, 1, frames / 2, frames / 3 + 1})
            for (int f = frame; f < std::min(frame + 3, frames); ++f) {
                // A call that answers true but writes nothing would leave -1 here, to be compared
                // with the expected values.
                float d = -1.0f, level = -1.0f;
                ASSERT_TRUE(lookAhead.Distance(f, &d, &level)) << f;
                // Exact float equality is meant: the thread count must not change a single value.
                EXPECT_EQ(d, expected.distances[size_t(f)]) << f;
                EXPECT_EQ(level, expected.levels[size_t(f)]) << f;
            }
        // The second pass goes in order and asks again for frames already answered, so reading a
        // frame must not use it up.
        for (int f = 0; f < frames; ++f) {
            float d = -1.0f, level = -1.0f;
            ASSERT_TRUE(lookAhead.Distance(f, &d, &level)) << f;
            ASSERT_EQ(d, expected.distances[size_t(f)]) << f;
            ASSERT_EQ(level, expected.levels[size_t(f)]) << f;
        }
        float d = 0.0f, level = 0.0f;
        // Valid frames run from 0 to frames - 1; both neighbours of that range must be refused.
        EXPECT_FALSE(lookAhead.Distance(-1, &d, &level));
        EXPECT_FALSE(lookAhead.Distance(frames, &d, &level));
    }
    DisposeMovie(movie);
}

TEST(OnsetLookAhead, FramesItCannotReadAreRefusedWithoutWaitingForever) {
    Tracks tracks;
    const int32_t movie = OpenStereoDrums(tracks, 2.0);
    const int frames = int(onsettest::MeasureFrames(ReadPlanes(movie), kFrameSize).distances.size());
    std::atomic<bool> cancelled{true};
    const struct {
        const char* name;
        int32_t movie;
        int endFrame;
        const std::atomic<bool>* cancelled;
        int firstRefused; // every frame from this one on is refused
    } cases[] = {
        {"frames past the end of the sound", movie, frames + 50, nullptr, frames},
        {"a disposed movie", movie + 1000, frames, nullptr, 0},
        {"a cancelled load", movie, frames, &cancelled, 0},
        {"no frames", movie, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnsetLookAhead lookAhead(c.movie, kRate, 2, c.endFrame, 2, c.cancelled);
        // With endFrame 0 the loop never runs, so that case covers only building and destroying
        // the look-ahead.
        for (int f = 0; f < c.endFrame; ++f) {
            float d = 0.0f, level = 0.0f;
            // In the first case the frames before the end of the sound must still be given, and
            // the 50 after it refused.
            EXPECT_EQ(lookAhead.Distance(f, &d, &level), f < c.firstRefused) << f;
        }
    }
    DisposeMovie(movie);
}

TEST(OnsetLookAhead, TheBPMAnalysisFindsWhatTheTrackerFindsAlone) {
    Tracks tracks;
    const int32_t movie = OpenStereoDrums(tracks, 40.0);
    const bench::BpmResult alone = bench::AnalyseWholeSong(ReadPlanes(movie), kRate);
    // Without beat marks in the reference, equal tempos would prove little.
    ASSERT_GT(alone.beatMarks, 0);

    MessageLog log;
    SongLoaderData record;
    // CalculateBPM is called directly, without a task to run it, so the fraction is put in the job
    // rather than in the settings.
    record.job.FractionOfSongForBPM = 1.0;
    EXPECT_EQ(CalculateBPM(record, movie), kAmbiroNoErr);
    EXPECT_EQ(record.results.FoundBPM, double(alone.bpm));
    const std::vector<Message> messages = log.take(record);
    const auto estimate = std::find_if(messages.begin(), messages.end(), [](const Message& m) {
        return m.type == kSongLoaderMessage_Stage && m.status == Stage::kInitialEstimate;
    });
    ASSERT_NE(estimate, messages.end());
    EXPECT_EQ(estimate->value, double(alone.initialEstimate));
    DisposeMovie(movie);
}

} // namespace
