// Prints three figures of the audio environment, each against a baseline measured in this run:
//   overhead    = the render CPU time of four playing decks driven through the environment of
//                 each output mode (tempos, faders, gain and EQ moved, meters read every 100 ms
//                 as the VU timer does) / the same movies with the same settings made by direct
//                 movie calls (target <= 1.05: what the environment adds runs on the main thread);
//   two movies  = the render CPU time of four pitch-locked decks in mode 1 (a master and a cue
//                 movie each) / the same decks in mode 2 (one movie each) (target <= 1.25);
//   null device = four pitch-locked decks in each output mode on the null device with 256-frame
//                 buffers, tempos moving, EQ set, meters read, deck 3 remaking its stutter loop
//                 every 100 ms, deck 4 seeking every 50 ms for 5 s, the main thread busy in long
//                 loops that task the movies: buffers missed, each run in turn with a run as
//                 long of an idle device, both counted from the moment the decks (or the
//                 idle movie) are set up (target: the median of the runs' differences no
//                 more than 0, within a noise margin taken from the idle runs' own spread:
//                 CountDifferenceFigure) and the worst pass in the audio
//                 thread's CPU time (target <= 0.5 buffer periods, the median of the runs');
//                 10 s a run, --full: 60 s; measured with Rubber Band's chunks worked inline
//                 (one run, for comparison), then lent ahead to the worker (the targets',
//                 five runs), with the blocks the worker had not finished in time (target 0).
// The render times are the audio thread's alone: on the virtual device that is the thread
// calling the render, timed around each buffer. The ratios are medians of rounds in which
// both sides run in turn, with their noise margins. Exits with 1 when a figure misses its
// target by more than its margin. Build it without sanitizers (build/release).
#include "audio/DJInsert.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/QTAudioContextInsert.h"
#include "audio/environment/ModAmbiro.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/StretchAhead.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "support/AudioFixtures.h"
#include "support/DeckMovies.h"
#include "support/DeckRates.h"
#include "support/Medians.h"
#include "support/OneCore.h"
#include "support/TempDir.h"
#include "support/qt/FakeRack.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace audio = platform::audio;
namespace media = platform::media;
namespace Controls = RackControls;
using namespace ModQuicktimeExtensions;

namespace {

using WallClock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBuffer = 256;
constexpr int kDecks = 4;
constexpr double kFileSeconds = 105; // the decks of a 60 s null-device run never reach its end (the seeking
                                     // deck plays on from as far as 42 s, at up to 1.08 times)
constexpr int kMixerEvery = 8;       // buffers between mixer moves (about 46 ms)
constexpr int kMetersEvery = 17;     // buffers between meter reads (about 100 ms)
constexpr int kCueingDeck = 1;       // the deck whose cue switch is on
constexpr int kStutteringDeck = 3;
constexpr int kSeekingDeck = 4;
constexpr int kRounds = 5; // of each side of a figure, in turns

double Since(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double BufferPeriods(double seconds) {
    return seconds * kRate / kBuffer;
}

// The mixer as the user moves it: every value a function of the deck and the move's number.
struct MixerMoves {
    static int Fader(int deck, int move) { return 170 + int(std::lround(80 * std::sin(0.05 * move + deck))); }
    static int MasterFader(int move) { return 215 + int(std::lround(40 * std::sin(0.02 * move))); }
    static int Gain(int deck, int move) { return 256 + int(std::lround(200 * std::sin(0.03 * move + deck))); }
    static constexpr int kCueKnob = 402; // the cue level 200 of 255
    // A band in dB / 20 (the knob's value): up to 8 dB either way.
    static float Band(int deck, int band, int move) {
        return float(0.4 * std::sin(0.02 * move + deck + band));
    }
};

void UseOutputMode(int mode, const QString& device) {
    ModOutputs::OutputMode = mode;
    ModOutputs::Mode1StereoOutputDeviceUniqueID = device;
    ModOutputs::Mode1MasterOutputChannel = 0;
    ModOutputs::Mode1CueOutputChannel = 1;
    ModOutputs::Mode2StereoOutputDeviceUniqueID = device;
    ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
    ModOutputs::Mode3MasterOutputDeviceUniqueID = device; // both pairs on one stereo device
    ModOutputs::Mode3MasterOutputChannel = 0;
    ModOutputs::Mode3CueOutputDeviceUniqueID = device;
    ModOutputs::Mode3CueOutputChannel = 0;
    ModOutputs::Mode4CDPlayerOutputDeviceUniqueID = {QString(), device, device, device, device};
    ModOutputs::Mode4CDPlayerOutputChannel = {0, 0, 0, 0, 0};
}

// A track on the device as the song loader opens it.
int32_t OpenTrack(const QString& device, const std::string& file, bool pitchLock) {
    return testsupport::OpenDeckMovie(device.toStdString(), file, pitchLock);
}

// Four decks and what the user and the program do to them between device buffers.
class Decks {
public:
    virtual ~Decks() = default;
    virtual void SetTempos(int buffer) = 0;
    virtual void MoveMixer(int move) = 0;
    // What the VU timer reads.
    virtual void ReadMeters() = 0;
};

// The decks through the program's environment of the output mode, the mixer on a fake rack.
class EnvironmentDecks : public Decks {
public:
    EnvironmentDecks(const std::string& file, bool pitchLock) {
        ModAmbiro::InitialiseAmbiro(true);
        AMB_Base& env = *ModAmbiro::Ambiro;
        rack_.Deck(kCueingDeck).outputIsCue = true;
        rack_.Get<testsupport::FakeKnob>(Controls::CueLevelTwister).value512 = MixerMoves::kCueKnob;
        for (int deck = 1; deck <= kDecks; ++deck) {
            const bool twoMovies = env.NumberOfMoviesNeeded() == 2;
            const int32_t master = OpenTrack(env.GetAudioDeviceUniqueID(deck, 1), file, pitchLock);
            const int32_t cue =
                twoMovies ? OpenTrack(env.GetAudioDeviceUniqueID(deck, 2), file, pitchLock) : 0;
            env.ConvertMovieHandlesToMovies(deck, master, cue);
            env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
            if (twoMovies)
                env.SlaveMoviePlayers[size_t(deck)]->SetMovie(env.SlaveMovies[size_t(deck)]);
            env.PostLoadInitialisation(deck);
            env.SetChannelOutput(deck);
            if (pitchLock)
                env.SetRenderQuality(deck, media::kRenderQualityLow);
            env.SetChannelGain(deck);
            env.SetChannelVolume(deck);
            env.SetPosition(deck, deck); // each deck somewhere else
            env.SetPreferredRate(deck, testsupport::DeckRate(deck - 1, 0));
            env.PrerollMovie(deck);
        }
        MoveMixer(0);
        for (int deck = 1; deck <= kDecks; ++deck)
            env.StartMovie(deck);
        env.TaskAllChannels(); // the cue movies start with their masters' clocks
    }
    ~EnvironmentDecks() override {
        for (int deck = 1; deck <= kDecks; ++deck)
            Env().RemoveMovie(deck);
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
    }

    AMB_Base& Env() const { return *ModAmbiro::Ambiro; }
    testsupport::FakeRack& Rack() { return rack_; }

    void SetTempos(int buffer) override {
        for (int deck = 1; deck <= kDecks; ++deck)
            Env().SetRate(deck, testsupport::DeckRate(deck - 1, buffer));
    }
    void MoveMixer(int move) override {
        rack_.Get<testsupport::FakeFader>(Controls::ChannelVolSlider, 0).value255 =
            MixerMoves::MasterFader(move);
        for (int deck = 1; deck <= kDecks; ++deck) {
            rack_.Get<testsupport::FakeFader>(Controls::ChannelVolSlider, deck).value255 =
                MixerMoves::Fader(deck, move);
            rack_.Get<testsupport::FakeKnob>(Controls::ChannelGain, deck).value512 =
                MixerMoves::Gain(deck, move);
            Env().SetChannelVolume(deck);
            Env().SetChannelGain(deck);
            Env().SetEQBass(deck, MixerMoves::Band(deck, 0, move));
            Env().SetEQMid(deck, MixerMoves::Band(deck, 1, move));
            Env().SetEQTreble(deck, MixerMoves::Band(deck, 2, move));
        }
    }
    void ReadMeters() override {
        for (int deck = 1; deck <= kDecks; ++deck) {
            int32_t left = 0, right = 0;
            if (!Env().MovieIsLoaded(deck))
                continue;
            Env().GetAudioLevels(deck, true, left, right);
            if (rack_.Deck(deck).outputIsCue)
                Env().GetAudioLevels(deck, false, left, right);
        }
    }

private:
    testsupport::FakeRack rack_;
};

// The same decks made and moved by direct movie calls: the movies routed, their volumes, gains,
// EQ inserts and meters set as the environment of the output mode sets them. Every mode's
// device is the one UseOutputMode named.
class DirectDecks : public Decks {
public:
    DirectDecks(const std::string& file, bool pitchLock)
        : twoMovies_(ModOutputs::OutputMode == 1 || ModOutputs::OutputMode == 3) {
        const QString device = ModOutputs::Mode1StereoOutputDeviceUniqueID;
        for (int deck = 1; deck <= kDecks; ++deck) {
            Deck& d = decks_[size_t(deck)];
            d.master = OpenTrack(device, file, pitchLock);
            d.cue = twoMovies_ ? OpenTrack(device, file, pitchLock) : 0;
            Route(deck, d);
            int32_t scale = 0;
            media::GetMovieTimeScale(d.master, &scale);
            for (const int32_t movie : Movies(d)) {
                if (pitchLock)
                    media::SetMovieRenderQuality(movie, media::kRenderQualityLow);
                QTSetTrackVolume(movie, 1, 256);
                QTSetMovieVolume(movie, 255);
                media::SetMovieTimeValue(movie, int64_t(deck) * scale);
                if (!twoMovies_)
                    continue;
                auto insert = DJInsert::New();
                insert->SetInMovieHandle(movie);
                insert->Initialise();
                QTAudioContextInsert::RegisterTrackInsert(insert.get(), movie, 1);
                d.inserts.push_back(std::move(insert));
                QTSetMovieAudioVolumeMeteringEnabled(movie, media::kMeteringTypeDeviceMix, true);
                QTSetTrackAudioVolumeMeteringEnabled(movie, 1, true);
            }
            const int32_t rate = testsupport::FixedRate(testsupport::DeckRate(deck - 1, 0));
            media::SetMoviePreferredRate(d.master, rate);
            media::PrerollMovie(d.master, int64_t(deck) * scale, rate);
            if (d.cue) {
                int32_t masterBase = 0;
                media::GetMovieTimeBase(d.master, &masterBase);
                media::SetMovieMasterTimeBase(d.cue, masterBase);
                media::PrerollMovie(d.cue, int64_t(deck) * scale, rate);
            }
        }
        MoveMixer(0);
        for (int deck = 1; deck <= kDecks; ++deck) {
            media::StartMovie(decks_[size_t(deck)].master);
            if (decks_[size_t(deck)].cue)
                media::StartMovie(decks_[size_t(deck)].cue); // its own rate 1: it runs at its master's
        }
    }
    ~DirectDecks() override {
        for (Deck& d : decks_) {
            for (size_t i = 0; i < d.inserts.size(); ++i)
                QTAudioContextInsert::RemoveTrackInsert(d.inserts[i].get(), Movies(d)[i], 1);
            for (const int32_t movie : Movies(d))
                media::DisposeMovie(movie);
        }
    }

    void SetTempos(int buffer) override {
        for (int deck = 1; deck <= kDecks; ++deck)
            media::SetMovieRate(decks_[size_t(deck)].master,
                                testsupport::FixedRate(testsupport::DeckRate(deck - 1, buffer)));
        media::MoviesTask();
    }
    void MoveMixer(int move) override {
        if (!twoMovies_)
            return; // the external mixer's: the decks stay at full volume and unity gain
        for (int deck = 1; deck <= kDecks; ++deck) {
            const Deck& d = decks_[size_t(deck)];
            const double live = double(MixerMoves::Fader(deck, move) * MixerMoves::MasterFader(move)) / 255.0;
            QTSetMovieVolume(d.master, int32_t(std::lround(live)));
            QTSetMovieVolume(d.cue, deck == kCueingDeck ? MixerMoves::kCueKnob * 255 / 512 : 0);
            for (const int32_t movie : Movies(d))
                QTSetTrackVolume(movie, 1, MixerMoves::Gain(deck, move));
            for (const auto& insert : d.inserts) {
                insert->SetBass(20 * MixerMoves::Band(deck, 0, move));
                insert->SetMid(20 * MixerMoves::Band(deck, 1, move));
                insert->SetTreble(20 * MixerMoves::Band(deck, 2, move));
            }
        }
    }
    void ReadMeters() override {
        if (!twoMovies_)
            return;
        for (int deck = 1; deck <= kDecks; ++deck) {
            const Deck& d = decks_[size_t(deck)];
            QTGetTrackAudioVolumeLevels(d.master, 1, average_, peak_);
            if (deck == kCueingDeck)
                QTGetTrackAudioVolumeLevels(d.cue, 1, average_, peak_);
        }
    }

private:
    struct Deck {
        int32_t master = 0, cue = 0;
        std::vector<std::shared_ptr<DJInsert>> inserts; // master's, then cue's
    };
    static std::vector<int32_t> Movies(const Deck& d) {
        std::vector<int32_t> movies{d.master};
        if (d.cue)
            movies.push_back(d.cue);
        return movies;
    }
    // As each output mode routes a deck (UseOutputMode's channels).
    static void Route(int deck, const Deck& d) {
        switch (ModOutputs::OutputMode) {
        case 1:
            MapMovieToMonoDeviceChannel(d.master, ModOutputs::Mode1MasterOutputChannel);
            MapMovieToMonoDeviceChannel(d.cue, ModOutputs::Mode1CueOutputChannel);
            break;
        case 2:
            MapMovieToMonoDeviceChannel(d.master, ModOutputs::Mode2CDPlayerChannel[size_t(deck)]);
            break;
        case 3:
            MapMovieToStereoDeviceChannels(d.master, ModOutputs::Mode3MasterOutputChannel);
            MapMovieToStereoDeviceChannels(d.cue, ModOutputs::Mode3CueOutputChannel);
            break;
        default:
            MapMovieToStereoDeviceChannels(d.master, ModOutputs::Mode4CDPlayerOutputChannel[size_t(deck)]);
        }
    }

    bool twoMovies_;
    std::array<Deck, kDecks + 1> decks_{};
    QTAudioVolumeLevels average_{2}, peak_{2};
};

// The audio thread's CPU seconds to render `seconds` of the virtual device, the decks moved
// between buffers as the main thread moves them.
double RenderCpu(Decks& decks, double seconds) {
    std::vector<float> left(kBuffer), right(kBuffer);
    float* planes[] = {left.data(), right.data()};
    double cpu = 0;
    const int buffers = int(seconds * kRate / kBuffer);
    for (int b = 0; b < buffers; ++b) {
        decks.SetTempos(b);
        if (b % kMixerEvery == 0)
            decks.MoveMixer(b / kMixerEvery);
        if (b % kMetersEvery == 0)
            decks.ReadMeters();
        const double start = ThreadCpuSeconds();
        audio::DeviceOutputs::RenderVirtualDevice(kBuffer, 2, planes);
        cpu += ThreadCpuSeconds() - start;
    }
    return cpu;
}

// Made, warmed up, rendered and released.
template <class Made>
double RenderCpuOf(const std::string& file, bool pitchLock, double seconds) {
    Made decks(file, pitchLock);
    RenderCpu(decks, 0.5); // warm-up
    return RenderCpu(decks, seconds);
}

const QString kVirtual = QString::fromLatin1(audio::DeviceRegistry::kVirtualDeviceUniqueID.data());
const QString kNull = QString::fromLatin1(audio::DeviceRegistry::kNullDeviceUniqueID.data());

bool Overhead(const std::string& file) {
    constexpr double kSeconds = 20;
    bool ok = true;
    for (int mode = 1; mode <= 4; ++mode) {
        UseOutputMode(mode, kVirtual);
        const auto seconds = testsupport::InTurns(
            kRounds, {[&] { return RenderCpuOf<DirectDecks>(file, false, kSeconds); },
                      [&] { return RenderCpuOf<EnvironmentDecks>(file, false, kSeconds); }});
        const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
        std::printf(
            "overhead, mode %d: 4 decks driven through the environment against the same movies set by "
            "direct calls, render CPU time %s; %.0fx real time\n",
            mode, testsupport::RatioText(ratio, seconds[0].size(), 1.05).c_str(),
            kSeconds / testsupport::Median(seconds[1]));
        ok = ratio.met(1.05) && ok;
    }
    return ok;
}

bool TwoMovies(const std::string& file) {
    constexpr double kSeconds = 10;
    const auto inMode = [&](int mode) {
        UseOutputMode(mode, kVirtual);
        return RenderCpuOf<EnvironmentDecks>(file, true, kSeconds);
    };
    const auto seconds =
        testsupport::InTurns(kRounds, {[&] { return inMode(2); }, [&] { return inMode(1); }});
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    std::printf(
        "two movies: 4 pitch-locked decks in mode 1 against mode 2, render CPU time %s; %.0fx real time\n",
        testsupport::RatioText(ratio, seconds[0].size(), 1.25).c_str(),
        kSeconds / testsupport::Median(seconds[1]));
    return ratio.met(1.25);
}

// Work on the main thread between taskings of the movies, as the program's long loops do.
void BusySpell() {
    volatile double sink = 0;
    for (int i = 0; i < 200000; ++i)
        sink = sink + std::sqrt(double(i));
}

// The null device's figures from now on: its missed buffers counted from here, its longest
// pass and wake-up delay started again. The device opens with the window's first movie, and
// what it missed while the window was set up is no part of the window.
class NullDeviceWindow {
public:
    NullDeviceWindow() : missedBefore_(audio::DeviceOutputs::NullDeviceStats().missed) {
        audio::DeviceOutputs::RestartNullDeviceLongest();
    }
    audio::NullDeviceStatistics Stats() const {
        audio::NullDeviceStatistics stats = audio::DeviceOutputs::NullDeviceStats();
        stats.missed -= missedBefore_;
        return stats;
    }

private:
    uint64_t missedBefore_;
};

// Four pitch-locked decks of the output mode on the null device for `seconds` under a busy
// main thread.
audio::NullDeviceStatistics NullDeviceUnderLoad(const std::string& file, double seconds) {
    EnvironmentDecks decks(file, true);
    AMB_Base& env = decks.Env();
    decks.Rack().Deck(kStutteringDeck).isStuttering = true;
    const NullDeviceWindow window;
    const auto start = WallClock::now();
    double lastMeters = 0, lastStutter = -1, lastSeek = 0;
    int seeks = 0;
    for (int spell = 0;; ++spell) {
        const double now = Since(start);
        if (now >= seconds)
            break;
        BusySpell();
        decks.SetTempos(spell);
        if (spell % kMixerEvery == 0)
            decks.MoveMixer(spell / kMixerEvery);
        if (now - lastMeters >= 0.1) {
            lastMeters = now;
            decks.ReadMeters();
        }
        if (now - lastStutter >= 0.1) {
            lastStutter = now;
            env.MakeStutterMovie(kStutteringDeck, env.GetPosition(kStutteringDeck));
            env.PlayStutterMovie(kStutteringDeck);
        }
        if (now < 5 && now - lastSeek >= 0.05) {
            lastSeek = now;
            env.SetPosition(kSeekingDeck, double((seeks++ * 7) % 40 + 2));
        }
        env.TaskAllChannels();
    }
    return window.Stats();
}

// The baseline: the same device and busy main thread with one stopped movie, so that the
// device's thread does no work but wake up: what it misses is the machine's scheduling.
audio::NullDeviceStatistics NullDeviceIdle(const std::string& file, double seconds) {
    const int32_t idle = OpenTrack(kNull, file, false);
    const NullDeviceWindow window;
    const auto start = WallClock::now();
    while (Since(start) < seconds) {
        BusySpell();
        media::MoviesTask();
    }
    const auto stats = window.Stats();
    media::DisposeMovie(idle);
    return stats;
}

bool NullDevice(const std::string& file, double seconds) {
    const auto missed = [](const audio::NullDeviceStatistics& stats) { return double(stats.missed); };
    bool ok = true;
    // Rubber Band's chunks worked inline by the audio thread (as before the look-ahead worker),
    // then lent ahead to the worker: the targets apply to the second.
    for (const bool ahead : {false, true}) {
        media::StretchAhead::SetEnabled(ahead);
        std::printf("  chunks %s:\n",
                    ahead ? "lent ahead to the worker (five runs, each in turn with an idle run)"
                          : "worked inline (one run, with one idle run)");
        for (int mode = 1; mode <= 4; ++mode) {
            UseOutputMode(mode, kNull);
            const uint64_t lateBefore = media::StretchAhead::LateBlocks();
            const uint64_t primedBefore = media::RubberBandTimeStretcher::PrimedInPasses();
            const uint64_t workedBefore = media::RubberBandTimeStretcher::WorkedInPasses();
            std::vector<double> worstPasses, worstWallPasses, worstWakeUps, idleWakeUps;
            const auto figures = testsupport::InTurns(
                ahead ? kRounds : 1,
                {[&] {
                     const auto stats = NullDeviceIdle(file, seconds);
                     idleWakeUps.push_back(BufferPeriods(stats.longestWakeUpDelaySeconds));
                     return missed(stats);
                 },
                 [&] {
                     const auto stats = NullDeviceUnderLoad(file, seconds);
                     worstPasses.push_back(BufferPeriods(stats.longestRenderCpuSeconds));
                     worstWallPasses.push_back(BufferPeriods(stats.longestRenderSeconds));
                     worstWakeUps.push_back(BufferPeriods(stats.longestWakeUpDelaySeconds));
                     return missed(stats);
                 }});
            const uint64_t late = media::StretchAhead::LateBlocks() - lateBefore;
            const uint64_t primed = media::RubberBandTimeStretcher::PrimedInPasses() - primedBefore;
            const uint64_t worked = media::RubberBandTimeStretcher::WorkedInPasses() - workedBefore;
            const testsupport::Figure difference = testsupport::CountDifferenceFigure(figures[1], figures[0]);
            const double worstPass = testsupport::Median(worstPasses);
            // The inline run is for comparison: the targets apply to the chunks lent ahead.
            std::printf("    mode %d, 4 pitch-locked decks, stutter remade, seeks: missed %s, idle %s; ",
                        mode, testsupport::Listed(figures[1]).c_str(),
                        testsupport::Listed(figures[0]).c_str());
            if (ahead)
                std::printf(
                    "the runs' differences median %.1f, noise margin %.1f (target: no more than idle): "
                    "%s; ",
                    difference.median, difference.noise, difference.verdict(0));
            std::printf(
                "worst pass %.2f buffer periods in CPU time%s, %.2f in wall time; longest wake-up delay "
                "%.2f (idle %.2f); blocks the worker had not finished %llu%s; stretchers primed inside "
                "a pass %llu, lent chunks worked inside a pass %llu\n",
                worstPass, ahead ? " (median; target <= 0.5)" : "", testsupport::Median(worstWallPasses),
                testsupport::Median(worstWakeUps), testsupport::Median(idleWakeUps), (unsigned long long)late,
                ahead ? " (target 0)" : "", (unsigned long long)primed, (unsigned long long)worked);
            if (ahead)
                ok = difference.met(0) && worstPass <= 0.5 && late == 0 && ok;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "deck.wav").string();
    testsupport::WriteWav16(file, kRate, 2, testsupport::TestSignal(int(kFileSeconds * kRate), 2, kRate));
    audio::DeviceRegistry::SetVirtualDeviceChannels(2);
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
    if (!DJInsert::New()) {
        std::fprintf(stderr, "libAmbiro.so is not beside the benchmark: no EQ inserts\n");
        return 1;
    }
    bool ok = true;
    {
        const testsupport::OneCore core;
        ok = Overhead(file) && ok;
        ok = TwoMovies(file) && ok;
    }
    ok = NullDevice(file, full ? 60 : 10) && ok;
    return ok ? 0 : 1;
}
