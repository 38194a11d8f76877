// The band setters on one thread while the device renders the insert on another, as the
// program's main thread moves the EQ knobs during playback. Runs under ThreadSanitizer too.
#include "Ambiro/DJInsertCallbacks.h"
#include "Ambiro/DJInsertData.h"
#include "EqFixtures.h"
#include "media/MoviePlayback.h"
#include "media/TrackInserts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace eqtest;
namespace media = platform::media;

// Sweeps all three band gains from a second thread while this thread renders a looping movie
// through the same insert, then checks that no setter failed and no sample became infinite or NaN.
// The two sides share the insert, the running flag and the failure count.
TEST(DJInsertThreads, SettersRunWhileTheAudioThreadRenders) {
    ToneMovie movie({50, 12000});
    ASSERT_EQ(media::SetMovieLooping(movie.id(), true), 0);
    Ambiro::DJInsertData insert;
    insert.inMovieHandle = movie.id();
    ASSERT_EQ(insert.Initialise(), 0);
    ASSERT_EQ(media::RegisterTrackInsert(movie.id(), 1, Ambiro::DJInsertCallbacks(&insert)), 0);
    ASSERT_EQ(media::StartMovie(movie.id()), 0);

    std::atomic<bool> running{true};
    std::atomic<int> failures{0};
    std::thread knobs([&] {
        for (int turn = 0; running; ++turn) {
            // Turn 157 gives sin(1.57), about 1: bass +24 dB, mid -24 dB and treble +12 dB.
            const auto gain = float(24.0 * std::sin(0.01 * turn));
            failures += insert.SetBass(gain) != 0;
            failures += insert.SetMid(-gain) != 0;
            failures += insert.SetTreble(gain * 0.5f) != 0;
        }
    });
    bool finite = true;
    for (int pass = 0; pass < 200; ++pass)
        for (const auto& channel : Render(256))
            for (const float sample : channel)
                finite = finite && std::isfinite(sample);
    running = false;
    // The join has to come before the removal: that closes the unit, and a setter still turning
    // would then return -1.
    knobs.join();
    EXPECT_TRUE(finite);
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(media::RemoveTrackInsert(movie.id(), 1, &insert), 0);
}
