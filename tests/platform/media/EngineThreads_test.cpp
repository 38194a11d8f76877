// The engine on the null device's own audio thread while this thread changes everything a
// deck changes; run under ThreadSanitizer by scripts/test-tsan.
#include "MediaFixtures.h"
#include "PlaybackFixtures.h"
#include "media/MediaRegistry.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/StretchAhead.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace audio = platform::audio;
namespace media = platform::media;
using namespace playbacktest;

namespace {

int32_t OpenOnNull(const std::filesystem::path& file, bool preservesPitch) {
    int32_t context = 0, movie = 0;
    EXPECT_EQ(audio::AudioContextCreateForDevice(audio::DeviceRegistry::kNullDeviceUniqueID, &context), 0);
    EXPECT_EQ(mediatest::OpenFromURL(file, &movie, preservesPitch, context), 0);
    audio::AudioContextRelease(context);
    return movie;
}

TEST(EngineThreads, DecksChangeEverythingWhileTheNullDevicePlaysThem) {
    const auto file = ToneFile("threads.wav", {440, 550}, 0.3);
    const int32_t master = OpenOnNull(file, true);
    const int32_t cue = OpenOnNull(file, true);
    const int32_t loading = OpenOnNull(file, true); // a deck loaded again and again
    int32_t timeBase = 0;
    ASSERT_EQ(media::GetMovieTimeBase(master, &timeBase), 0);
    ASSERT_EQ(media::SetMovieMasterTimeBase(cue, timeBase), 0);
    int32_t atEnd = 0, atZero = 0;
    ASSERT_EQ(media::NewCallBack(master, media::kCallBackAtExtremes, &atEnd), 0);
    ASSERT_EQ(media::NewCallBack(master, media::kCallBackAtTime, &atZero), 0);
    std::atomic<int> ends{0};
    std::function<void(int32_t, int64_t)> onEnd = [&](int32_t callBack, int64_t) {
        ++ends;
        media::SetMovieTimeValue(master, 0);
        media::CallMeWhen(callBack, onEnd, 0, media::kTriggerAtStop, 0, 0);
    };
    ASSERT_EQ(media::CallMeWhen(atEnd, onEnd, 0, media::kTriggerAtStop, 0, 0), 0);
    ASSERT_EQ(
        media::CallMeWhen(
            atZero, [&](int32_t, int64_t) { media::StartMovie(cue); }, 0, media::kTriggerTimeFwd, 0, 600),
        0);
    float eq = 1.0f;
    media::TrackInsert insert;
    insert.userData = &eq;
    insert.process = [](void* user, uint32_t frames, uint32_t channels, const float* const* in,
                        float* const* out) {
        const float gain = *static_cast<float*>(user);
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                out[c][i] = in[c][i] * gain;
        return int32_t(0);
    };
    ASSERT_EQ(media::RegisterTrackInsert(master, 1, insert), 0);
    ASSERT_EQ(media::SetTrackAudioVolumeMeteringEnabled(master, 1, true), 0);
    ASSERT_EQ(media::StartMovie(master), 0);

    // Everything changes for 0.8 s at least, and on until the master has reached its end once
    // (how many steps that takes depends on the machine; 10 s bound a master that never ends).
    const auto start = std::chrono::steady_clock::now();
    const auto busy = [&] {
        const auto played = std::chrono::steady_clock::now() - start;
        return played < std::chrono::milliseconds(800) ||
               (ends.load() == 0 && played < std::chrono::seconds(10));
    };
    for (int step = 0; busy(); ++step) {
        const bool jumping = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300);
        media::SetMovieRate(master, 65536 + (step % 7) * 4000 - 8000);
        media::SetMoviePitch(master, float(step % 5) * 10.0f);
        media::SetMovieVolume(cue, int16_t(step % 256));
        media::SetMovieLooping(cue, step % 2 == 0);
        if (step % 50 == 0)
            media::SetMovieRenderQuality(master, step % 100 == 0 ? media::kRenderQualityMax
                                                                 : media::kRenderQualityLow);
        if (step % 20 == 0)
            SetLabels(cue, {step % 40 == 0 ? media::kLabelMono : media::kLabelNone, media::kLabelRight});
        // Prerolled while it stands (its stretcher primed on this thread), now and then played.
        const int32_t loadRate = 60000 + (step % 3) * 5000;
        if (step % 6 == 0)
            media::StopMovie(loading);
        if (step % 6 < 3)
            media::PrerollMovie(loading, (step % 10) * 441, loadRate);
        if (step % 6 == 3)
            media::SetMovieRate(loading, loadRate);
        // Played backwards, and cue jumps while playing (their stretchers primed on this thread);
        // the jumps stop after a while, for the master to reach its end.
        if (step % 6 == 4)
            media::SetMovieRate(loading, -loadRate);
        if (step % 9 == 4 && jumping)
            media::SetMovieTimeValue(master, (step % 13) * 10); // at 600 a second
        float average[2], peak[2];
        int32_t channels = 0;
        media::GetTrackAudioVolumeLevels(master, 1, 2, average, peak, &channels);
        media::MoviesTask();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(audio::DeviceOutputs::NullDeviceStats().buffers, 0u);
    EXPECT_GT(ends.load(), 0) << "the master reached its end and was sent back";
    // Released the safe way round: the movie's stream lets go, then its inserts, then it.
    media::DisposeCallBack(atEnd);
    media::DisposeCallBack(atZero);
    EXPECT_EQ(media::DisposeMovie(master), 0);
    EXPECT_EQ(media::DisposeMovie(cue), 0);
    EXPECT_EQ(media::DisposeMovie(loading), 0);
    media::MoviesTask();
}

TEST(EngineThreads, AMovieMakesItsStretchersWithoutHoldingUpOtherMoviesCalls) {
    // Every movie call takes the registry's lock (a deck's time display asks several times a
    // second on the main thread); making and priming a pitch-kept movie's stretchers takes up to a
    // few hundred milliseconds, and must not be done under it. Held here, the lock keeps the new
    // movie out of the registry, but its stretchers get made meanwhile.
    const auto file = ToneFile("loading.wav", {440, 550}, 0.3);
    const int32_t slotsBefore = media::StretchAhead::SlotsInUseForTest();
    int32_t movie = 0;
    std::thread loader;
    {
        std::lock_guard held(media::TheMediaRegistry().lock);
        loader = std::thread([&] { movie = OpenOnNull(file, true); });
        testsupport::WaitUntil([&] { return media::StretchAhead::SlotsInUseForTest() != slotsBefore; },
                               std::chrono::seconds(10));
        EXPECT_GT(media::StretchAhead::SlotsInUseForTest(), slotsBefore)
            << "the stretchers wait for the registry's lock";
    }
    loader.join();
    ASSERT_NE(movie, 0);
    EXPECT_EQ(media::DisposeMovie(movie), 0);
}

TEST(EngineThreads, AStoppedDeckPrimesOnlyOnceThePassPlayingItsLastStretcherHasEnded) {
    // A turn of direction primes the spare stretcher and swaps it in; the pass plays on through
    // the one it displaced until the handover. Stopped and prerolled before that, the deck primes
    // the displaced one again: not while a pass that began before the stop still plays it. An
    // insert holds such a pass; the flags are relaxed, so that they order nothing by themselves.
    struct Hold {
        std::atomic<bool> armed{false}, holding{false};
    } hold;
    const int32_t deck = OpenOnNull(ToneFile("turning.wav", {440, 550}, 2.0), true);
    media::TrackInsert insert;
    insert.userData = &hold;
    insert.process = [](void* user, uint32_t frames, uint32_t channels, const float* const* in,
                        float* const* out) {
        auto& held = *static_cast<Hold*>(user);
        if (held.armed.exchange(false, std::memory_order_relaxed)) {
            held.holding.store(true, std::memory_order_relaxed);
            // Spun, not slept: a render pass may not sleep.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        for (uint32_t c = 0; c < channels; ++c)
            std::copy_n(in[c], frames, out[c]);
        return int32_t(0);
    };
    ASSERT_EQ(media::RegisterTrackInsert(deck, 1, insert), 0);
    ASSERT_EQ(media::SetMovieRate(deck, 60000), 0);
    testsupport::WaitUntil([&] { return Seconds(deck) > 0.05; }, std::chrono::seconds(10));
    ASSERT_EQ(media::SetMovieRate(deck, -60000), 0); // primed; the handover is 60 ms ahead
    hold.armed.store(true, std::memory_order_relaxed);
    while (!hold.holding.load(std::memory_order_relaxed))
        std::this_thread::yield();
    media::StopMovie(deck);
    media::PrerollMovie(deck, 600, 60000);
    EXPECT_EQ(media::DisposeMovie(deck), 0);
    media::MoviesTask();
}

TEST(EngineThreads, StoppingAllStreamsSilencesEveryDeviceBeforeRelease) {
    const int32_t movie = OpenOnNull(ToneFile("shutdown.wav", {440}, 1.0), false);
    ASSERT_EQ(media::StartMovie(movie), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio::DeviceOutputs::StopAllStreams();
    const double stopped = Seconds(movie);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Seconds(movie), stopped);
    EXPECT_EQ(media::DisposeMovie(movie), 0);
}

} // namespace
