// Prints four figures of the playback engine, each against a baseline measured in this run:
//   mixing       = audio time / render time of 8 movies (4 decks, master and slaved cue) at
//                  rates that move every buffer, on one core (target >= 40: each movie's rate
//                  change goes through a band-limited converter, and the eight together take at
//                  most 2.5 % of a core); also with an EQ insert on every movie, for the EQ's cost;
//   pitch        = render time of the 4 masters with pitch preserved / time of bare Rubber
//                  Band stretching the same audio at the same ratios (target <= 1.15);
//   sharing      = render time of 4 pitch-kept masters with their pitch-kept slaved cues /
//                  the 4 masters alone (target <= 1.15: the cues share the masters' stretch);
//   null device  = buffers that missed their time in a run on the null device with 256-frame
//                  buffers while the main thread is kept busy (target: the median of five
//                  windows no more than that of five windows of an idle device taken by turns
//                  with them, plus the idle windows' spread, the noise margin; windows of 10 s,
//                  --full: 60 s), and the worst pass in the audio thread's CPU time (target <= 0.5
//                  buffer periods) beside its wall time;
//   cue jumps    = the same with a cue jump every 0.5 s on all four decks: worst pass in CPU
//                  time (target <= 0.5 buffer periods); the null-device figures are measured
//                  with Rubber Band's chunks worked inline, then lent ahead to the worker (the
//                  target's, each the median of five runs taken by turns with the idle
//                  device's windows), with the blocks the worker had not finished in time
//                  (target 0) and the lent chunks worked inside a pass (no target);
//   start        = device buffers from StartMovie to the first buffer that plays the movie
//                  (target <= 1: the next one), the worst of 50 prerolled starts on the null
//                  device; with the time it took.
// The pitch and sharing ratios are the medians of five rounds' ratios, the two sides by turns
// in each round, with their noise margins. Exits with 1 when a figure misses its target. Build it
// without sanitizers.
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/StretchAhead.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/GraphicEQ.h"
#include "platform/audio/NullOutputStream.h"
#include "support/AudioFixtures.h"
#include "support/DeckMovies.h"
#include "support/DeckRates.h"
#include "support/MedianNullDeviceRun.h"
#include "support/OneCore.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <rubberband/RubberBandStretcher.h>
#include <string>
#include <thread>
#include <vector>

namespace audio = platform::audio;
namespace media = platform::media;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBuffer = 256;
constexpr int kDecks = 4;
constexpr double kFileSeconds = 70; // long enough for the decks of the 60 s null-device run

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Fixture {
    testsupport::TempDir dir;
    std::string file;
    std::vector<std::vector<float>> planes; // the file's samples, for bare Rubber Band

    Fixture() {
        const int frames = int(kFileSeconds * kRate);
        const auto samples = testsupport::TestSignal(frames, 2, kRate);
        file = (dir.path() / "deck.wav").string();
        testsupport::WriteWav16(file, kRate, 2, samples);
        planes.assign(2, std::vector<float>(size_t(frames)));
        for (size_t i = 0; i < size_t(frames); ++i)
            for (size_t c = 0; c < 2; ++c)
                planes[c][i] = samples[i * 2 + c] / 32768.0f;
    }
};

int32_t Open(const Fixture& fixture, const char* device, bool preservesPitch) {
    return testsupport::OpenDeckMovie(device, fixture.file, preservesPitch);
}

// An EQ insert as the program registers one: a ten-band graphic EQ with a few bands moved.
struct EqInsert {
    platform::GraphicEQ eq{2, kRate};
    EqInsert() {
        eq.SetParameter(0, 6.0f);
        eq.SetParameter(5, -4.0f);
        eq.SetParameter(9, 3.0f);
    }
    media::TrackInsert callbacks() {
        media::TrackInsert insert;
        insert.userData = this;
        insert.process = [](void* user, uint32_t frames, uint32_t, const float* const* in,
                            float* const* out) {
            static_cast<EqInsert*>(user)->eq.Process(in, out, frames, 1);
            return int32_t(0);
        };
        return insert;
    }
};

// Seconds to render `seconds` of the virtual device in 256-frame buffers, the masters' rates
// moving every buffer.
double RenderDecks(const std::vector<int32_t>& masters, double seconds) {
    return testsupport::RenderDecks(masters, seconds, kRate, kBuffer);
}

struct Decks {
    std::vector<int32_t> masters, cues;
    std::vector<int32_t> callBacks;
    std::vector<std::unique_ptr<EqInsert>> eqs;

    Decks(const Fixture& fixture, const char* device, bool cues_, bool preservesPitch,
          bool cuesPreservePitch = false) {
        for (int d = 0; d < kDecks; ++d) {
            masters.push_back(Open(fixture, device, preservesPitch));
            media::SetMovieTimeValue(masters.back(), 44100 * d); // each deck somewhere else
            if (!cues_)
                continue;
            cues.push_back(Open(fixture, device, cuesPreservePitch));
            media::SetMovieMasterTimeBase(cues.back(), masters.back());
            media::StartMovie(cues.back()); // its own rate 1: it runs at its master's
        }
    }
    void addEqs() {
        for (const int32_t movie : all()) {
            eqs.push_back(std::make_unique<EqInsert>());
            media::RegisterTrackInsert(movie, 1, eqs.back()->callbacks());
        }
    }
    std::vector<int32_t> all() const {
        std::vector<int32_t> movies = masters;
        movies.insert(movies.end(), cues.begin(), cues.end());
        return movies;
    }
    ~Decks() {
        for (const int32_t movie : all())
            media::DisposeMovie(movie);
    }
};

bool Mixing(const Fixture& fixture) {
    constexpr double kSeconds = 20;
    constexpr double kMixingTarget = 40;
    Decks decks(fixture, audio::DeviceRegistry::kVirtualDeviceUniqueID.data(), true, false);
    RenderDecks(decks.masters, 0.5); // warm-up
    const double plain = kSeconds / RenderDecks(decks.masters, kSeconds);
    decks.addEqs();
    const double withEq = kSeconds / RenderDecks(decks.masters, kSeconds);
    std::printf("mixing: 8 movies at moving rates render %.0fx real time (target >= %.0f); with an EQ on "
                "each: %.0fx\n",
                plain, kMixingTarget, withEq);
    return plain >= kMixingTarget;
}

// Bare Rubber Band: four stretchers on the same audio at the same ratios, changed per buffer.
double BareRubberBand(const Fixture& fixture, double seconds) {
    using RB = RubberBand::RubberBandStretcher;
    std::vector<std::unique_ptr<RB>> stretchers;
    std::vector<size_t> read(kDecks);
    for (int d = 0; d < kDecks; ++d) {
        stretchers.push_back(
            std::make_unique<RB>(kRate, 2, media::RenderQualityOptions(media::MoviePlayer::kDefaultQuality)));
        stretchers.back()->setMaxProcessSize(2048);
        read[size_t(d)] = size_t(44100 * d);
    }
    std::vector<float> left(kBuffer), right(kBuffer);
    float* out[] = {left.data(), right.data()};
    const int buffers = int(seconds * kRate / kBuffer);
    const auto start = Clock::now();
    for (int b = 0; b < buffers; ++b)
        for (int d = 0; d < kDecks; ++d) {
            RB& rb = *stretchers[size_t(d)];
            rb.setTimeRatio(1.0 / testsupport::DeckRate(d, b));
            while (rb.available() < kBuffer) {
                const size_t need = std::clamp<size_t>(rb.getSamplesRequired(), 1, 2048);
                const float* in[] = {fixture.planes[0].data() + read[size_t(d)],
                                     fixture.planes[1].data() + read[size_t(d)]};
                rb.process(in, need, false);
                read[size_t(d)] += need;
            }
            rb.retrieve(out, kBuffer);
        }
    return Since(start);
}

constexpr int kRatioRounds = 5;

bool Pitch(const Fixture& fixture) {
    constexpr double kSeconds = 10;
    const auto rounds = testsupport::InTurns(
        kRatioRounds, {[&] {
                           Decks decks(fixture, audio::DeviceRegistry::kVirtualDeviceUniqueID.data(), false,
                                       true);
                           RenderDecks(decks.masters, 0.2);
                           return RenderDecks(decks.masters, kSeconds);
                       },
                       [&] { return BareRubberBand(fixture, kSeconds); }});
    const testsupport::Figure ratio = testsupport::RatioFigure(rounds[0], rounds[1]);
    std::printf(
        "pitch: 4 masters with pitch preserved against bare Rubber Band at the same ratios, %s; %.0fx "
        "real time\n",
        testsupport::RatioText(ratio, rounds[0].size(), 1.15).c_str(),
        kSeconds / testsupport::Median(rounds[0]));
    return ratio.met(1.15);
}

bool Sharing(const Fixture& fixture) {
    constexpr double kSeconds = 10;
    const auto render = [&](bool cues) {
        Decks decks(fixture, audio::DeviceRegistry::kVirtualDeviceUniqueID.data(), cues, true, cues);
        RenderDecks(decks.masters, 0.2);
        return RenderDecks(decks.masters, kSeconds);
    };
    const auto rounds =
        testsupport::InTurns(kRatioRounds, {[&] { return render(true); }, [&] { return render(false); }});
    const testsupport::Figure ratio = testsupport::RatioFigure(rounds[0], rounds[1]);
    std::printf("sharing: 4 pitch-kept masters with pitch-kept slaved cues against the masters alone, %s\n",
                testsupport::RatioText(ratio, rounds[0].size(), 1.15).c_str());
    return ratio.met(1.15);
}

// Keeps the main thread busy for `seconds`: spells of work between tasking the movies, as the
// program's long loops do, moving the masters' rates.
// With `cueJumps`, every 0.5 s each master jumps to another place.
void BusyMainThread(const std::vector<int32_t>& masters, double seconds, bool cueJumps = false) {
    const auto start = Clock::now();
    volatile double sink = 0;
    int jumps = 0;
    for (int b = 0; Since(start) < seconds; ++b) {
        for (int i = 0; i < 200000; ++i)
            sink = sink + std::sqrt(double(i));
        testsupport::SetDeckRates(masters, b);
        if (cueJumps && Since(start) >= 0.5 * (jumps + 1)) {
            ++jumps;
            for (size_t d = 0; d < masters.size(); ++d)
                media::SetMovieTimeValue(masters[d], 44100 * int64_t((jumps * 7 + int(d) * 3) % 50 + 1));
        }
        media::MoviesTask();
    }
}

// Four decks whose masters keep their pitch at the low render quality (the program's default),
// their cues too when `cuesKeepPitch`.
audio::NullDeviceStatistics NullDeviceUnderLoad(const Fixture& fixture, double seconds, bool cuesKeepPitch,
                                                bool cueJumps = false) {
    Decks decks(fixture, audio::DeviceRegistry::kNullDeviceUniqueID.data(), true, true, cuesKeepPitch);
    for (const int32_t movie : decks.all())
        media::SetMovieRenderQuality(movie, media::kRenderQualityLow);
    // Loaded one deck after another, each prerolled as a load ends.
    for (size_t d = 0; d < decks.masters.size(); ++d)
        for (const int32_t movie : {decks.masters[d], decks.cues[d]}) {
            media::PrerollMovie(movie, 44100 * int64_t(d),
                                testsupport::FixedRate(testsupport::DeckRate(int(d), 0)));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    for (const int32_t master : decks.masters)
        media::StartMovie(master);
    decks.addEqs();
    BusyMainThread(decks.masters, seconds, cueJumps);
    return audio::DeviceOutputs::NullDeviceStats();
}

// The baseline: the same device and busy main thread with one stopped movie, so that the
// device's thread does no work but wake up: what it misses is the machine's scheduling.
audio::NullDeviceStatistics NullDeviceIdle(const Fixture& fixture, double seconds) {
    const int32_t idle = Open(fixture, audio::DeviceRegistry::kNullDeviceUniqueID.data(), false);
    BusyMainThread({}, seconds);
    const auto stats = audio::DeviceOutputs::NullDeviceStats();
    media::DisposeMovie(idle);
    return stats;
}

// The missed buffers of a loaded device against an idle one's: windows of each taken by turns, so
// that what else a shared machine does falls on both alike, compared by their medians. The idle
// windows' spread is the noise margin: how far the machine alone moves the count.
constexpr int kWindows = 5;

uint64_t SpreadOfMissed(const std::vector<audio::NullDeviceStatistics>& windows) {
    const auto [least, most] = std::minmax_element(
        windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.missed < b.missed; });
    return most->missed - least->missed;
}

bool NullDevice(const Fixture& fixture, double seconds) {
    const auto buffers = [](double seconds_) {
        return seconds_ * kRate / audio::NullOutputStream::kBufferFrames;
    };
    bool ok = true;
    std::vector<audio::NullDeviceStatistics> idleWindows;
    // Rubber Band's chunks worked inline by the audio thread (as before the look-ahead worker),
    // then lent ahead to the worker: the targets apply to the second.
    for (const bool ahead : {false, true}) {
        media::StretchAhead::SetEnabled(ahead);
        const uint64_t primedBefore = media::RubberBandTimeStretcher::PrimedInPasses();
        const uint64_t workedBefore = media::RubberBandTimeStretcher::WorkedInPasses();
        std::vector<audio::NullDeviceStatistics> mastersRuns, allWindows, jumpsRuns;
        // The blocks the worker had not finished in time, in each kind of run.
        uint64_t mastersLate = 0, allLate = 0, jumpsLate = 0;
        const auto counting = [](uint64_t& late, std::vector<audio::NullDeviceStatistics>& runs, auto run) {
            const uint64_t before = media::StretchAhead::LateBlocks();
            runs.push_back(run());
            late += media::StretchAhead::LateBlocks() - before;
        };
        for (int window = 0; window < (ahead ? kWindows : 1); ++window) {
            if (ahead)
                idleWindows.push_back(NullDeviceIdle(fixture, seconds));
            counting(mastersLate, mastersRuns, [&] { return NullDeviceUnderLoad(fixture, seconds, false); });
            counting(allLate, allWindows, [&] { return NullDeviceUnderLoad(fixture, seconds, true); });
            counting(jumpsLate, jumpsRuns,
                     [&] { return NullDeviceUnderLoad(fixture, std::min(seconds, 20.0), true, true); });
        }
        const auto masters = testsupport::MedianNullDeviceRun(mastersRuns);
        const auto all = testsupport::MedianNullDeviceRun(allWindows);
        const auto jumps = testsupport::MedianNullDeviceRun(jumpsRuns);
        const uint64_t late = mastersLate + allLate + jumpsLate;
        const uint64_t primed = media::RubberBandTimeStretcher::PrimedInPasses() - primedBefore;
        const uint64_t worked = media::RubberBandTimeStretcher::WorkedInPasses() - workedBefore;
        // The inline figures are for comparison: the targets apply to the chunks lent ahead.
        const char* const passTarget = ahead ? " (target <= 0.5)" : "";
        std::printf("null device, chunks %s:\n",
                    ahead ? "lent ahead to the worker (medians of five runs of each, taken by turns with an "
                            "idle device's)"
                          : "worked inline (one run of each)");
        std::printf(
            "  %.0f s of 256-frame buffers, main thread busy, 4 decks with EQs and cues, pitch kept on the "
            "masters: %llu of %llu missed; worst pass %.2f buffer periods in CPU time%s, %.2f in wall time\n",
            seconds, (unsigned long long)masters.missed, (unsigned long long)masters.buffers,
            buffers(masters.longestRenderCpuSeconds), passTarget, buffers(masters.longestRenderSeconds));
        std::printf(
            "  the same with pitch kept on the cues too: %llu of %llu missed%s; worst pass %.2f in CPU "
            "time%s, %.2f in wall time\n",
            (unsigned long long)all.missed, (unsigned long long)all.buffers,
            ahead ? " (target <= the idle windows' median and their spread)" : "",
            buffers(all.longestRenderCpuSeconds), passTarget, buffers(all.longestRenderSeconds));
        std::printf(
            "  with a cue jump every 0.5 s on all four decks (%.0f s): %llu of %llu missed; worst pass %.2f "
            "in CPU time%s, %.2f in wall time\n",
            std::min(seconds, 20.0), (unsigned long long)jumps.missed, (unsigned long long)jumps.buffers,
            buffers(jumps.longestRenderCpuSeconds), passTarget, buffers(jumps.longestRenderSeconds));
        std::printf("  blocks the worker had not finished in time: %llu, %llu and %llu in the three kinds of "
                    "run%s; stretchers primed inside a pass: %llu; lent chunks worked inside a pass: %llu; "
                    "longest wake-up delays %.2f and %.2f buffers\n",
                    (unsigned long long)mastersLate, (unsigned long long)allLate,
                    (unsigned long long)jumpsLate, ahead ? " (target 0)" : "", (unsigned long long)primed,
                    (unsigned long long)worked, buffers(masters.longestWakeUpDelaySeconds),
                    buffers(all.longestWakeUpDelaySeconds));
        if (!ahead)
            continue;
        const auto idle = testsupport::MedianNullDeviceRun(idleWindows);
        std::printf(
            "  an idle device in the same run: %llu of %llu missed (the median of five windows; their "
            "spread, the noise margin: %llu); longest wake-up delay %.2f buffers\n",
            (unsigned long long)idle.missed, (unsigned long long)idle.buffers,
            (unsigned long long)SpreadOfMissed(idleWindows), buffers(idle.longestWakeUpDelaySeconds));
        ok = all.missed <= idle.missed + SpreadOfMissed(idleWindows) &&
             buffers(masters.longestRenderCpuSeconds) <= 0.5 && buffers(all.longestRenderCpuSeconds) <= 0.5 &&
             buffers(jumps.longestRenderCpuSeconds) <= 0.5 && late == 0;
    }
    return ok;
}

// Counts the device's buffers: an insert on a movie that always plays, made first so that it
// renders first in every pass.
struct BufferCounter {
    std::atomic<int64_t> buffers{0};
    media::TrackInsert callbacks() {
        media::TrackInsert insert;
        insert.userData = this;
        insert.process = [](void* user, uint32_t, uint32_t, const float* const*, float* const*) {
            ++static_cast<BufferCounter*>(user)->buffers;
            return int32_t(0);
        };
        return insert;
    }
};

// The first buffer of a started movie: the device's buffer count and the time when it played.
struct FirstBuffer {
    const BufferCounter* counter = nullptr;
    std::atomic<int64_t> buffer{-1};
    std::atomic<int64_t> ticks{0};
    media::TrackInsert callbacks() {
        media::TrackInsert insert;
        insert.userData = this;
        insert.process = [](void* user, uint32_t, uint32_t, const float* const*, float* const*) {
            auto* self = static_cast<FirstBuffer*>(user);
            int64_t none = -1;
            if (self->buffer.compare_exchange_strong(none, self->counter->buffers.load()))
                self->ticks = Clock::now().time_since_epoch().count();
            return int32_t(0);
        };
        return insert;
    }
};

bool Start(const Fixture& fixture) {
    const char* null = audio::DeviceRegistry::kNullDeviceUniqueID.data();
    BufferCounter counter;
    const int32_t clock = Open(fixture, null, false);
    media::SetMovieLooping(clock, true);
    media::RegisterTrackInsert(clock, 1, counter.callbacks());
    media::StartMovie(clock);
    const int32_t movie = Open(fixture, null, true);
    FirstBuffer first;
    first.counter = &counter;
    media::RegisterTrackInsert(movie, 1, first.callbacks());
    int64_t worstBuffers = 0;
    double worstSeconds = 0;
    for (int i = 0; i < 50; ++i) {
        media::PrerollMovie(movie, 0, testsupport::FixedRate(1.04));
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + i % 7));
        first.buffer = -1;
        const auto started = Clock::now();
        media::SetMovieRate(movie, testsupport::FixedRate(1.04));
        // Counted once the call has returned: a busy machine may hold this thread up in between.
        const int64_t before = counter.buffers;
        while (first.buffer < 0)
            std::this_thread::yield();
        worstBuffers = std::max(worstBuffers, first.buffer - before);
        worstSeconds =
            std::max(worstSeconds, std::chrono::duration<double>(Clock::duration(first.ticks.load()) -
                                                                 started.time_since_epoch())
                                       .count());
        media::StopMovie(movie);
    }
    media::DisposeMovie(movie);
    media::DisposeMovie(clock);
    std::printf("start: a started movie played in the device's buffer at most %lld after the one in progress "
                "(target <= 1); at most %.2f ms after StartMovie (%.2f buffer periods)\n",
                (long long)worstBuffers, worstSeconds * 1000,
                worstSeconds * kRate / audio::NullOutputStream::kBufferFrames);
    return worstBuffers <= 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    const Fixture fixture;
    bool ok = true;
    {
        const testsupport::OneCore core;
        ok = Mixing(fixture) && ok;
        ok = Pitch(fixture) && ok;
        ok = Sharing(fixture) && ok;
    }
    ok = Start(fixture) && ok;
    ok = NullDevice(fixture, full ? 60 : 10) && ok;
    return ok ? 0 : 1;
}
