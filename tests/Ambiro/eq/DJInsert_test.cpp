// The EQ insert on rendered audio: a DJInsertData registered on a movie's sound track through
// the engine's insert path, played on the virtual device.
#include "Ambiro/DJInsertCallbacks.h"
#include "Ambiro/DJInsertData.h"
#include "EqFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/TrackInserts.h"
#include "platform/audio/GraphicEQ.h"
#include "platform/audio/Status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using Ambiro::DJInsertData;
using platform::GraphicEQ;
namespace media = platform::media;
using namespace eqtest;

namespace {

// Measures what the EQ does to sound by playing one tone per channel and comparing the level at
// each tone's frequency, then covers failures, direct callback calls and release. Where sound is
// judged, a test sets the movie handle, calls Initialise to open the unit, registers the
// callbacks, sets gains, starts the movie and renders. The setters need that open unit, and
// finalize closes it, either on removal or when the movie is disposed.
constexpr int32_t kFrames = kRate; // one second: the tones' level is read over its second half
constexpr size_t kSettled = kRate / 2;

// An initialised insert on the movie's sound track.
std::unique_ptr<DJInsertData> InsertOn(int32_t movie) {
    // The record lives on the heap because its address goes into the registered callbacks:
    // returning the pointer moves ownership and leaves the address as it was. Failures use EXPECT,
    // as ASSERT needs a function returning void.
    auto insert = std::make_unique<DJInsertData>();
    insert->inMovieHandle = movie;
    EXPECT_EQ(insert->Initialise(), 0);
    EXPECT_EQ(media::RegisterTrackInsert(movie, 1, Ambiro::DJInsertCallbacks(insert.get())), 0);
    return insert;
}

double DB(double ratio) {
    // Amplitude ratios take a factor of 20: a doubling is about 6 dB, a quarter about -12 dB.
    return 20.0 * std::log10(ratio);
}

// The level change (dB) of each channel's tone that `set` makes, against the same movie with
// the insert's gains at 0 dB.
std::vector<double> ChangeDB(const std::vector<double>& tones, void (*set)(DJInsertData&)) {
    std::vector<std::vector<float>> outs[2];
    for (int run = 0; run < 2; ++run) {
        // Each run has its own movie and insert, so the second starts from fresh filter state. The
        // insert is declared after the movie and is therefore destroyed first, while its track
        // still exists.
        ToneMovie movie(tones);
        auto insert = InsertOn(movie.id());
        if (run == 1)
            set(*insert);
        EXPECT_EQ(media::StartMovie(movie.id()), 0);
        outs[run] = Render(kFrames);
    }
    std::vector<double> change;
    // Dividing the two runs cancels the source level: if a 0.1 tone comes out at 0.1 flat and
    // 0.398 boosted, the change is 12 dB.
    for (size_t c = 0; c < tones.size(); ++c)
        change.push_back(
            DB(Amplitude(outs[1][c], tones[c], kSettled) / Amplitude(outs[0][c], tones[c], kSettled)));
    return change;
}

TEST(DJInsert, AllGainsAtZeroPassTheSignalUnchanged) {
    std::vector<std::vector<float>> dry, wet;
    {
        ToneMovie movie({50, 10000});
        ASSERT_EQ(media::StartMovie(movie.id()), 0);
        dry = Render(kFrames);
    }
    {
        ToneMovie movie({50, 10000});
        auto insert = InsertOn(movie.id());
        ASSERT_EQ(insert->SetBass(0), 0);
        ASSERT_EQ(insert->SetMid(0), 0);
        ASSERT_EQ(insert->SetTreble(0), 0);
        ASSERT_EQ(media::StartMovie(movie.id()), 0);
        wet = Render(kFrames);
    }
    // Equality is exact, sample by sample: at 0 dB the unit may not add even rounding error. Two
    // silent renders would pass too, which the next check rules out.
    EXPECT_EQ(wet, dry);
    EXPECT_GT(Amplitude(dry[0], 50, 0), 0.05) << "the tones play";
}

TEST(DJInsert, BassBoostRaisesTheLowToneAndLeavesTheOtherChannelsTone) {
    // Left 50 Hz, right 10 kHz: each channel is filtered on its own.
    const auto change = ChangeDB({50, 10000}, [](DJInsertData& insert) { ASSERT_EQ(insert.SetBass(12), 0); });
    EXPECT_NEAR(change[0], 12.0, 1.0);
    // SetBass takes one gain for both channels, so this also limits how far the low bands may
    // reach: 0.5 dB is about 6 % at 10 kHz.
    EXPECT_LT(std::abs(change[1]), 0.5);
}

TEST(DJInsert, TrebleCutLowersTheHighToneAsSet) {
    const auto change =
        ChangeDB({12000, 50}, [](DJInsertData& insert) { ASSERT_EQ(insert.SetTreble(-12), 0); });
    EXPECT_NEAR(change[0], -12.0, 1.0);
    EXPECT_LT(std::abs(change[1]), 0.5);
}

TEST(DJInsert, ChannelsAreFilteredIndependently) {
    // A silent channel stays silent beside a boosted one: nothing leaks across.
    ToneMovie movie({50, 0});
    auto insert = InsertOn(movie.id());
    ASSERT_EQ(insert->SetBass(24), 0);
    ASSERT_EQ(media::StartMovie(movie.id()), 0);
    const auto out = Render(kFrames);
    EXPECT_GT(Amplitude(out[0], 50, kSettled), 0.5);
    EXPECT_EQ(*std::max_element(out[1].begin(), out[1].end()), 0.0f);
    EXPECT_EQ(*std::min_element(out[1].begin(), out[1].end()), 0.0f);
}

TEST(DJInsert, GainsBeyondTheUnitsRangeAreClampedAndNeverMakeInfOrNaN) {
    // Gains far outside the range sound exactly as the range's limits do.
    const float huge = 1e30f, inf = std::numeric_limits<float>::infinity();
    // Columns are bass, mid and treble; the second row holds the limit each value in the first
    // must be clamped to.
    const float settings[2][3] = {{huge, inf, -inf},
                                  {GraphicEQ::kMaxGainDB, GraphicEQ::kMaxGainDB, GraphicEQ::kMinGainDB}};
    std::vector<std::vector<float>> outs[2];
    for (int run = 0; run < 2; ++run) {
        ToneMovie movie({50, 12000}, 2.0, 0.02); // boosted 24 dB it stays below full scale
        auto insert = InsertOn(movie.id());
        EXPECT_EQ(insert->SetBass(settings[run][0]), 0);
        EXPECT_EQ(insert->SetMid(settings[run][1]), 0);
        EXPECT_EQ(insert->SetTreble(settings[run][2]), 0);
        EXPECT_EQ(insert->Unit()->Parameter(0), GraphicEQ::kMaxGainDB);
        EXPECT_EQ(insert->Unit()->Parameter(9), GraphicEQ::kMinGainDB);
        // NaN is refused with the unit's status; the bands keep what they had.
        EXPECT_EQ(insert->SetBass(std::nanf("")), GraphicEQ::kErrInvalidParameterValue);
        EXPECT_EQ(insert->Unit()->Parameter(0), GraphicEQ::kMaxGainDB);
        ASSERT_EQ(media::StartMovie(movie.id()), 0);
        outs[run] = Render(kFrames);
    }
    EXPECT_EQ(outs[0], outs[1]);
    for (const auto& channel : outs[0])
        for (const float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    // 20 dB is a factor of 10, so the 0.02 tones must end above 0.2 on the left and below 0.002 on
    // the right.
    EXPECT_GT(DB(Amplitude(outs[0][0], 50, kSettled) / 0.02), 20.0);
    EXPECT_LT(DB(Amplitude(outs[0][1], 12000, kSettled) / 0.02), -20.0);
}

TEST(DJInsert, SettersWithoutAnOpenUnitReturnMinusOne) {
    ToneMovie movie({50, 50});
    DJInsertData insert;
    insert.inMovieHandle = movie.id();
    for (auto setter : {&DJInsertData::SetBass, &DJInsertData::SetMid, &DJInsertData::SetTreble})
        EXPECT_EQ((insert.*setter)(3), -1) << "before Initialise";
    ASSERT_EQ(insert.Initialise(), 0);
    ASSERT_EQ(media::RegisterTrackInsert(movie.id(), 1, Ambiro::DJInsertCallbacks(&insert)), 0);
    EXPECT_EQ(insert.SetBass(3), 0);
    ASSERT_EQ(media::RemoveTrackInsert(movie.id(), 1, &insert), 0); // finalize closes the unit
    EXPECT_EQ(insert.Unit(), nullptr);
    for (auto setter : {&DJInsertData::SetBass, &DJInsertData::SetMid, &DJInsertData::SetTreble})
        EXPECT_EQ((insert.*setter)(3), -1) << "after finalize";
}

TEST(DJInsert, InitialiseReportsEachFailureAndLeavesNoUnit) {
    DJInsertData none;
    EXPECT_EQ(none.Initialise(), -1) << "no movie";
    const int32_t blank = BlankMovie();
    DJInsertData silent;
    silent.inMovieHandle = blank;
    EXPECT_EQ(silent.Initialise(), -1) << "a movie without a sound track";
    EXPECT_EQ(silent.Unit(), nullptr);
    EXPECT_EQ(silent.SetTreble(1), -1);
    media::DisposeMovie(blank);
    DJInsertData stale;
    stale.inMovieHandle = blank;
    EXPECT_EQ(stale.Initialise(), -1) << "a disposed movie";
    DJInsertData beyond;
    // 2^40 does not fit the 32-bit movie ids used here, while the handle field is 64 bits wide.
    beyond.inMovieHandle = int64_t(1) << 40;
    EXPECT_EQ(beyond.Initialise(), -1) << "a value no movie handle has";

    ToneMovie movie({440});
    DJInsertData mono;
    mono.inMovieHandle = movie.id();
    ASSERT_EQ(mono.Initialise(), 0);
    EXPECT_EQ(mono.Unit()->Channels(), 1);
    EXPECT_EQ(mono.Unit()->SampleRateHz(), kRate);
    EXPECT_EQ(mono.Initialise(), platform::status::kParamErr) << "an open unit is never replaced";
}

TEST(DJInsert, ResetReportsTheUnitsLatencyAndTail) {
    ToneMovie movie({440, 440});
    DJInsertData insert;
    // Both start at -1, so an output left untouched can be told from a real latency of 0.
    double latency = -1, tail = -1;
    EXPECT_EQ(Ambiro::insertResetDataCallback(&insert, kRate, 512, &latency, &tail), -1);
    EXPECT_EQ(latency, -1) << "nothing written without a unit";
    insert.inMovieHandle = movie.id();
    ASSERT_EQ(insert.Initialise(), 0);
    EXPECT_EQ(Ambiro::insertResetDataCallback(&insert, kRate, 512, &latency, &tail), 0);
    EXPECT_EQ(latency, 0.0);
    EXPECT_GT(tail, 0.0);
}

TEST(DJInsert, AnotherChannelCountOrNoUnitPassesTheSoundUnchanged) {
    ToneMovie movie({440, 440});
    DJInsertData insert;
    float left[4] = {0.1f, 0.2f, 0.3f, 0.4f}, right[4] = {}, outLeft[4] = {}, outRight[4] = {};
    const float* in[] = {left, right};
    float* out[] = {outLeft, outRight};
    // -1 reports the missing unit, yet the input must still reach the output, or the track would
    // fall silent.
    EXPECT_EQ(Ambiro::insertProcessDataCallback(&insert, 4, 2, in, out), -1);
    EXPECT_EQ(outLeft[3], 0.4f);
    insert.inMovieHandle = movie.id();
    ASSERT_EQ(insert.Initialise(), 0);
    ASSERT_EQ(insert.SetBass(12), 0);
    // Cleared so that the copy left by the first call cannot satisfy the next check.
    outLeft[3] = 0;
    // The unit was opened for two channels and gets one here; the result is 0 and the sample stays
    // 0.4 despite the 12 dB bass gain.
    EXPECT_EQ(Ambiro::insertProcessDataCallback(&insert, 4, 1, in, out), 0);
    EXPECT_EQ(outLeft[3], 0.4f);
}

// Releasing an insert that is still registered takes it out first: afterwards the movie plays
// dry and the engine never reaches the freed record (AddressSanitizer would see it).
TEST(DJInsert, ReleasingARegisteredInsertRemovesItWhileTheDeviceRenders) {
    ToneMovie movie({50, 50}, 2.0);
    // The number of passes depends on thread timing, so the movie loops rather than ending midway.
    ASSERT_EQ(media::SetMovieLooping(movie.id(), true), 0);
    auto insert = InsertOn(movie.id());
    ASSERT_EQ(insert->SetBass(12), 0);
    ASSERT_EQ(media::StartMovie(movie.id()), 0);
    std::atomic<bool> running{true};
    std::atomic<int> passes{0};
    std::thread audio([&] {
        while (running) {
            Render(256);
            ++passes;
        }
    });
    // Twenty passes come first, so the release falls in the middle of rendering; twenty more after
    // it give a late access to the freed record time to show.
    while (passes < 20)
        std::this_thread::yield();
    insert.reset();
    const int after = passes;
    while (passes < after + 20)
        std::this_thread::yield();
    running = false;
    // Joined before the render below, so that only one thread renders at a time.
    audio.join();
    const auto out = Render(kFrames);
    EXPECT_NEAR(Amplitude(out[0], 50, kSettled), 0.1, 0.01) << "the insert is gone";
    EXPECT_EQ(media::RemoveTrackInsert(movie.id(), 1, nullptr), platform::status::kParamErr);
}

TEST(DJInsert, ReleasingAnInsertWhoseMovieWentOrThatWasNeverRegisteredIsClean) {
    // Both pointers are declared outside the block so that the records outlive the movie. Only the
    // registered one is finalized by its disposal; the other keeps its unit until its own release.
    auto unregistered = std::make_unique<DJInsertData>();
    std::unique_ptr<DJInsertData> orphan;
    {
        ToneMovie movie({440});
        unregistered->inMovieHandle = movie.id();
        ASSERT_EQ(unregistered->Initialise(), 0);
        orphan = InsertOn(movie.id());
    } // the movie's disposal finalizes the registered one
    EXPECT_EQ(orphan->Unit(), nullptr);
    EXPECT_NE(unregistered->Unit(), nullptr);
    orphan.reset();
    unregistered.reset(); // closes its unit (LeakSanitizer would see it otherwise)
}

} // namespace
