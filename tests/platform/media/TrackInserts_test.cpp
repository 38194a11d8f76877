// Track inserts and level metering, measured on the virtual device.
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/TrackInserts.h"
#include "platform/audio/Status.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace media = platform::media;
namespace status = platform::status;
using namespace playbacktest;

namespace {

// An insert that counts what it sees and scales it; it notes any call after its finalize.
struct CountingInsert {
    float gain = 1.0f;
    std::atomic<int> resets{0};
    std::atomic<int> buffers{0};
    std::atomic<int64_t> frames{0};
    std::atomic<int> finalizes{0};
    std::atomic<int> callsAfterFinalize{0};
    uint32_t channels = 0;
    double sampleRate = 0;

    media::TrackInsert callbacks() {
        media::TrackInsert insert;
        insert.userData = this;
        insert.reset = [](void* user, double rate, uint32_t maxFrames, double* latency, double* tail) {
            auto* self = static_cast<CountingInsert*>(user);
            self->sampleRate = rate;
            EXPECT_GT(maxFrames, 0u);
            *latency = *tail = 0;
            ++self->resets;
            return int32_t(0);
        };
        insert.process = [](void* user, uint32_t count, uint32_t channelCount, const float* const* in,
                            float* const* out) {
            auto* self = static_cast<CountingInsert*>(user);
            if (self->finalizes > 0)
                ++self->callsAfterFinalize;
            self->channels = channelCount;
            for (uint32_t c = 0; c < channelCount; ++c)
                for (uint32_t i = 0; i < count; ++i)
                    out[c][i] = in[c][i] * self->gain;
            ++self->buffers;
            self->frames += count;
            return int32_t(0);
        };
        insert.finalize = [](void* user) {
            ++static_cast<CountingInsert*>(user)->finalizes;
            return int32_t(0);
        };
        return insert;
    }
};

TEST(TrackInserts, AnInsertSeesEveryBufferAndNoneAfterRemoval) {
    CountingInsert insert;
    Movie movie(ToneFile("insert.wav", {440, 440}, 2.0));
    insert.gain = 0.5f;
    ASSERT_EQ(media::RegisterTrackInsert(movie, 1, insert.callbacks()), 0);
    EXPECT_EQ(insert.resets, 1);
    EXPECT_EQ(insert.sampleRate, kRate);
    ASSERT_EQ(media::StartMovie(movie), 0);
    const auto out = RenderInBuffers(10 * 300, 300);
    EXPECT_EQ(insert.buffers, 10);
    EXPECT_EQ(insert.frames, 3000);
    EXPECT_EQ(insert.channels, 2u);
    EXPECT_NEAR(Rms(out[0]), 0.25 / std::sqrt(2.0), 0.01) << "its output is what plays";

    ASSERT_EQ(media::RemoveTrackInsert(movie, 1, &insert), 0);
    EXPECT_EQ(insert.finalizes, 1);
    const auto after = RenderInBuffers(3000, 300);
    EXPECT_EQ(insert.buffers, 10);
    EXPECT_NEAR(Rms(after[0]), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(media::RemoveTrackInsert(movie, 1, &insert), status::kParamErr);
}

TEST(TrackInserts, AStoppedTrackProcessesNothing) {
    CountingInsert insert;
    Movie movie(ToneFile("insert-stopped.wav", {440}, 1.0));
    ASSERT_EQ(media::RegisterTrackInsert(movie, 1, insert.callbacks()), 0);
    RenderInBuffers(2048, 256);
    EXPECT_EQ(insert.buffers, 0);
}

TEST(TrackInserts, RegistrationChecksTheTrackAndTheInsert) {
    CountingInsert insert;
    std::vector<CountingInsert> many(5); // outlive the movie, which finalizes them
    Movie movie(ToneFile("insert-errors.wav", {440}, 0.1));
    EXPECT_EQ(media::RegisterTrackInsert(movie, 2, insert.callbacks()), status::kInvalidTrack);
    EXPECT_EQ(media::RegisterTrackInsert(0, 1, insert.callbacks()), status::kInvalidMovie);
    media::TrackInsert noProcess = insert.callbacks();
    noProcess.process = nullptr;
    EXPECT_EQ(media::RegisterTrackInsert(movie, 1, noProcess), status::kParamErr);
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(media::RegisterTrackInsert(movie, 1, many[i].callbacks()), 0);
    EXPECT_EQ(media::RegisterTrackInsert(movie, 1, many[4].callbacks()), status::kTooManyVoices);
    EXPECT_EQ(insert.resets, 0);
}

TEST(TrackInserts, RemovalWhileAnotherThreadRendersNeverRunsTheInsertAfterwards) {
    std::vector<CountingInsert> inserts(50);
    Movie movie(ToneFile("insert-threads.wav", {440}, 1.0));
    ASSERT_EQ(media::SetMovieLooping(movie, true), 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        while (running)
            Render(64);
    });
    for (auto& insert : inserts) {
        ASSERT_EQ(media::RegisterTrackInsert(movie, 1, insert.callbacks()), 0);
        while (insert.buffers == 0)
            std::this_thread::yield();
        ASSERT_EQ(media::RemoveTrackInsert(movie, 1, &insert), 0);
    }
    running = false;
    audio.join();
    for (const auto& insert : inserts) {
        EXPECT_EQ(insert.finalizes, 1);
        EXPECT_EQ(insert.callsAfterFinalize, 0);
    }
}

TEST(TrackInserts, DisposingAPlayingMovieStopsItThenFinalizesItsInserts) {
    CountingInsert insert;
    std::atomic<bool> running{true};
    std::thread audio([&] {
        while (running)
            Render(64);
    });
    {
        Movie movie(ToneFile("insert-dispose.wav", {440}, 1.0));
        ASSERT_EQ(media::RegisterTrackInsert(movie, 1, insert.callbacks()), 0);
        ASSERT_EQ(media::StartMovie(movie), 0);
        while (insert.buffers < 5)
            std::this_thread::yield();
    }
    EXPECT_EQ(insert.finalizes, 1);
    const int seen = insert.buffers;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    running = false;
    audio.join();
    EXPECT_EQ(insert.buffers, seen);
    EXPECT_EQ(insert.callsAfterFinalize, 0);
}

TEST(LevelMetering, MetersReadTheLevelOfEachChannel) {
    Movie movie(ToneFile("meter.wav", {440, 440}, 2.0, 0.5));
    float average[2] = {}, peak[2] = {};
    int32_t channels = 0;
    EXPECT_EQ(media::GetTrackAudioVolumeLevels(movie, 1, 2, average, peak, &channels),
              status::kMeteringNotEnabled);
    ASSERT_EQ(media::SetMovieAudioVolumeMeteringEnabled(movie, media::kMeteringTypeDeviceMix, true), 0);
    ASSERT_EQ(media::SetTrackAudioVolumeMeteringEnabled(movie, 1, true), 0);
    ASSERT_EQ(media::SetMovieVolume(movie, 64), 0); // meters read the track, before the volume
    ASSERT_EQ(media::StartMovie(movie), 0);
    RenderInBuffers(kRate, 512);
    ASSERT_EQ(media::GetTrackAudioVolumeLevels(movie, 1, 2, average, peak, &channels), 0);
    EXPECT_EQ(channels, 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(average[c], 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1); // -9.03 dB
        EXPECT_NEAR(peak[c], 20 * std::log10(0.5), 0.1);                     // -6.02 dB
    }
    ASSERT_EQ(media::StopMovie(movie), 0);
    RenderInBuffers(kRate, 512);
    ASSERT_EQ(media::GetTrackAudioVolumeLevels(movie, 1, 2, average, peak, &channels), 0);
    EXPECT_LT(average[0], -40.0f) << "a stopped track falls silent";
    EXPECT_EQ(media::SetMovieAudioVolumeMeteringEnabled(movie, 0x61626364, true), status::kParamErr);
    EXPECT_EQ(media::GetTrackAudioVolumeLevels(movie, 1, 2, nullptr, peak, &channels), status::kParamErr);
}

} // namespace
