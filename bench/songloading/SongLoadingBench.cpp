// Prints three figures of a deck's load in output mode 1 on the null device, each against a
// baseline measured in this run (a 5-minute stereo MP3 of a 128 BPM drum pattern, or the
// file given as the first argument):
//   load ratio       = time from the load request to a playable deck (movies adopted, set up,
//                      routed, at rate, prerolled at the cue point) with no analysis and no
//                      pitch lock / FFmpeg's own open of the file in this process and decode
//                      of the frames a streamed track holds ready at its open, on a task of
//                      the song loader's weight, where the load opens and decodes them (target <= 5:
//                      the deck makes, sets up and routes two movies over the sound, where
//                      FFmpeg opens one stream; a pitch-locked deck primes Rubber Band too,
//                      whose cost the pitch benchmark holds against Rubber Band's own);
//   completion ratio = with all three analyses, the time from the finished message to a
//                      playable deck / FFmpeg's decode of the whole file (target <= 0.1);
//   while playing    = decks 1-3 playing an hour-long track with pitch lock, in windows of
//                      deck 4 loading it again and again with all analyses, in turns with
//                      windows as long without a load (the order reversed every other
//                      round; a load under way when a window's time is up runs on
//                      unmeasured): the median of the rounds' differences in missed buffers
//                      (target: no more than without a load), and the same for each window's
//                      worst pass in CPU time (target: no longer than without a load: a pass's
//                      CPU time on a shared machine grows with what the other hardware
//                      threads of its core run, which only the windows without a load
//                      measure; the medians are printed beside, against the 0.5 buffer
//                      periods a pass may take, and so are the passes that did a stretcher's
//                      chunk themselves, which make a window's worst), and for each window's
//                      99th-percentile pass (target: no longer than without a load: what a
//                      pass costs, which one rare moment of a busy machine does not decide).
//                      Each margin comes from the spread of the windows without a load, at
//                      kMarginStandardErrors.
// The first two are medians of rounds in which every side runs in turn. The deck's warm-up
// waits (0.55 s of blocking the deck does on its own) are left out. Exits with 1 when a
// figure misses its target by more than its noise margin. Build it without sanitizers.
#include "LoadFixtures.h"
#include "PassCpuHistogram.h"
#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/ModAmbiro.h"
#include "core/App.h"
#include "fourcc/FourCC.h"
#include "media/Movies.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/StreamedSound.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/Subsystems.h"
#include "support/AtTaskWeight.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"
#include "support/FfmpegDecode.h"
#include "support/Medians.h"
#include "support/TempDir.h"
#include "support/qt/FakeRack.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace audio = platform::audio;
namespace media = platform::media;
namespace tasks = platform::tasks;
using WallClock = std::chrono::steady_clock;
using loadtest::kRate;

constexpr int kRounds = 5;
constexpr double kSeconds = 300;
constexpr double kMaxLoadRatio = 5;
constexpr double kMaxCompletionRatio = 0.1;
constexpr double kPassBudgetBuffers = 0.5; // printed beside the worst passes
// The playing decks' windows: each side's figures scatter from window to window (a few missed
// buffers, a worst pass that one late helper thread decides), so a verdict that missed its
// target by one standard error of the rounds' median would miss by chance alone about once in
// six runs. It misses when the median is over the target by this many standard errors (by
// chance about once in 160 runs), on enough rounds that the margin stays narrow.
constexpr int kPlayingRounds = 16;
constexpr double kPlayingWindowSeconds = 20;
constexpr double kMarginStandardErrors = 2.5;
// Each window's passes are also read at this percentile of their CPU time: what a pass costs,
// which a load that made every pass do more would move, where the worst pass of a busy
// machine's window is one rare moment.
constexpr double kPassPercentile = 0.99;
// Run before the first window, once decks 1-3 play.
constexpr double kSettleSeconds = 2;
// The weight the song loader's task runs at (ModSongLoaderStart): the movies' open and their
// first blocks' decode run there, at the lowest share of the processor.
constexpr uint32_t kLoaderTaskWeight = 1;

// The figure with its margin widened to kMarginStandardErrors standard errors.
testsupport::Figure AtMargin(testsupport::Figure figure) {
    figure.noise *= kMarginStandardErrors;
    return figure;
}

double Since(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// FFmpeg in this process: the whole file on this thread, as the finished load's work on the
// main thread is held against it; or its opening as a streamed track has it ready, on a task
// of the loader's weight, as the load opens it.
double DecodeAlone(const std::string& file, bool whole) {
    const auto start = WallClock::now();
    constexpr int64_t kOpening =
        platform::media::StreamedSound::kStartBlocks * platform::media::StreamedSound::kBlockFrames;
    bool decoded = false;
    if (whole)
        decoded = testsupport::FfmpegDecodeWhole(file);
    else
        testsupport::RunAtTaskWeight(kLoaderTaskWeight,
                                     [&] { decoded = testsupport::FfmpegDecodeOpening(file, kOpening); });
    if (!decoded)
        std::fprintf(stderr, "cannot decode %s\n", file.c_str());
    return Since(start);
}

void Analyses(bool on) {
    ModPrefs::PrefsStartPointCalcOnLoad = on;
    ModPrefs::PrefsAutoGainCalcOnLoad = on;
    ModPrefs::PrefsBPMCalcOnLoad = on;
}

// The program's side of the decks: the fake rack's decks set their movies up as the deck
// does when told of a success, and note when they are playable.
class Decks {
public:
    Decks() {
        ModOutputs::OutputMode = 1;
        ModOutputs::Mode1StereoOutputDeviceUniqueID =
            QString::fromLatin1(audio::DeviceRegistry::kNullDeviceUniqueID);
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        ModPrefs::PrefsPitchLockUsePitchLock = true;
        ModPrefs::PrefsPitchLockPitchLockQuality = 2;
        ModPrefs::PrefsStartPointImportSampleCount = 3;
        ModPrefs::PrefsAutoGainImportSampleCount = 5;
        ModPrefs::PrefsBPMFractionOfSongToUse = 100;
        ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = true;
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        for (int deck = 1; deck <= 4; ++deck)
            rack.Deck(deck).onCall = [this, deck](const std::string& call) {
                if (call == "LoadNewTrack_Succeeded") {
                    loadtest::SucceedAsTheDeckDoes(deck, *ModSongLoader::myTracksBeingLoaded[size_t(deck)]);
                    playable[size_t(deck)] = WallClock::now();
                } else if (call == "LoadNewTrack_Failed") {
                    failed = true;
                }
            };
        // Asked before the loading module's handler: when a load's finished message arrives.
        finishedHandler_ = tasks::MainEventQueue().installHandler(
            platform::FourCC("QTTH"), platform::FourCC("DJtm"), [this](const tasks::Event& event) {
                int32_t type = 0, status = 0;
                event.getInt32(platform::FourCC("DJty"), &type);
                event.getInt32(platform::FourCC("DJst"), &status);
                if (type == 1 && status == 14)
                    finished = WallClock::now();
                return tasks::kStatusNotHandled;
            });
    }
    ~Decks() {
        tasks::MainEventQueue().removeHandler(finishedHandler_);
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
    }

    // Loads the list's entry into the deck and runs the loop until it is playable; the
    // seconds from the request, or a negative number when it failed.
    double Load(int deck, int index) {
        playable[size_t(deck)] = {};
        failed = false;
        const auto start = WallClock::now();
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(deck, list.playlist, index);
        loadtest::RunLoopUntil([&] { return failed || playable[size_t(deck)] != WallClock::time_point{}; },
                               600);
        return failed ? -1 : std::chrono::duration<double>(playable[size_t(deck)] - start).count();
    }
    double Completion(int deck) const {
        return std::chrono::duration<double>(playable[size_t(deck)] - finished).count();
    }

    testsupport::FakeRack rack;
    loadtest::TrackList list;
    std::array<WallClock::time_point, 5> playable{};
    WallClock::time_point finished;
    bool failed = false;

private:
    tasks::EventQueue::HandlerId finishedHandler_ = 0;
};

// Runs the Qt loop (movies serviced, messages handled) for `seconds`.
void RunLoopFor(double seconds) {
    const auto start = WallClock::now();
    loadtest::RunLoopUntil([&] { return Since(start) >= seconds; }, seconds + 1);
}

// Buffers the null device misses while decks 1-3 play with pitch lock at moving rates, in
// windows in which deck 4 loads the track again and again with all analyses (the BPM of the
// whole song), in turns with windows as long without a load.
struct PlayingWindows {
    std::vector<double> loading; // missed per window
    std::vector<double> quiet;   // missed per window
    // Each window's worst pass and its 99th-percentile pass in CPU time, in seconds.
    std::vector<double> loadingWorst, quietWorst;
    std::vector<double> loadingPercentile, quietPercentile;
    // Passes that did a stretcher's chunk of work themselves (its helper thread had not taken it
    // in time) or primed one, each side: such a pass takes a chunk's time, where another copies.
    uint64_t loadingChunkPasses = 0, quietChunkPasses = 0;
    int loads = 0;
    bool failed = false;
};

// The null device's figures over one window, from its start to the moment `take` is called.
class NullDeviceWindow {
public:
    NullDeviceWindow()
        : missedBefore_(Missed()), chunksBefore_(ChunkPasses()), passesBefore_(passcpu::Now()) {
        audio::DeviceOutputs::RestartNullDeviceLongest();
    }
    void take() {
        missed = Missed() - missedBefore_;
        worst = audio::DeviceOutputs::NullDeviceStats().longestRenderCpuSeconds;
        chunkPasses = ChunkPasses() - chunksBefore_;
        percentile = passcpu::Percentile(passesBefore_, passcpu::Now(), kPassPercentile);
        taken = true;
    }

    double missed = 0, worst = 0, percentile = 0;
    uint64_t chunkPasses = 0;
    bool taken = false;

private:
    static double Missed() { return double(audio::DeviceOutputs::NullDeviceStats().missed); }
    static uint64_t ChunkPasses() {
        return media::RubberBandTimeStretcher::WorkedInPasses() +
               media::RubberBandTimeStretcher::PrimedInPasses();
    }

    const double missedBefore_;
    const uint64_t chunksBefore_;
    const passcpu::Counts passesBefore_;
};

PlayingWindows MissedWhilePlaying(const std::string& url, int runs, double seconds) {
    PlayingWindows windows;
    Decks decks;
    passcpu::Start();
    Analyses(false);
    for (int deck = 1; deck <= 3; ++deck) {
        decks.Load(deck, decks.list.Add(QString::fromStdString(url), 0, 100, 128000));
        ModAmbiro::Ambiro->SetPreferredRate(deck, 1.0 + 0.02 * deck);
        ModAmbiro::Ambiro->StartMovie(deck);
    }
    // A deck started at a new tempo primes its stretcher in its first pass (a few milliseconds):
    // that pass belongs to the start, not to the first window.
    RunLoopFor(kSettleSeconds);
    Analyses(true);
    ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = false;
    // The figures are taken when the window's time is up, as the quiet window's are: the load
    // then under way runs to its end unmeasured. Its worst pass would otherwise be the worst of
    // more passes than the quiet window's, and so longer by chance alone.
    const auto loading = [&] {
        NullDeviceWindow window;
        QTimer end;
        end.setSingleShot(true);
        end.setTimerType(Qt::PreciseTimer);
        QObject::connect(&end, &QTimer::timeout, [&window] { window.take(); });
        end.start(std::chrono::milliseconds(std::llround(seconds * 1000)));
        while (!windows.failed && !window.taken) {
            windows.failed = decks.Load(4, decks.list.Add(QString::fromStdString(url))) < 0;
            ++windows.loads;
        }
        if (!window.taken) // a load failed
            window.take();
        windows.loadingWorst.push_back(window.worst);
        windows.loadingPercentile.push_back(window.percentile);
        windows.loadingChunkPasses += window.chunkPasses;
        return window.missed;
    };
    const auto quiet = [&] {
        NullDeviceWindow window;
        RunLoopFor(seconds);
        window.take();
        windows.quietWorst.push_back(window.worst);
        windows.quietPercentile.push_back(window.percentile);
        windows.quietChunkPasses += window.chunkPasses;
        return window.missed;
    };
    const std::vector<std::vector<double>> counts = testsupport::InTurns(runs, {loading, quiet});
    windows.loading = counts[0];
    windows.quiet = counts[1];
    passcpu::Stop();
    return windows;
}

} // namespace

// [--runs N] [--seconds S] [file]: the rounds of the playing decks' windows and each one's
// length (kPlayingRounds of kPlayingWindowSeconds unless told), and the track (a generated one
// unless given).
struct Options {
    int runs = kPlayingRounds;
    double seconds = kPlayingWindowSeconds;
    std::string file;
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--seconds" && i + 1 < argc)
            options.seconds = std::max(1.0, std::atof(argv[++i]));
        else
            options.file = argument;
    }
    return options;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    App app;
    loadtest::SavedLoadPrefs prefs;
    testsupport::TempDir dir;
    const Options options = ReadOptions(argc, argv);
    const bool generated = options.file.empty();
    const std::string file = generated ? (dir.path() / "drums.mp3").string() : options.file;
    if (generated && !testsupport::EncodeDrumTrack(dir.path(), kRate, kSeconds, "libmp3lame", file)) {
        std::fprintf(stderr, "cannot make the track\n");
        return 1;
    }
    const std::string url = testsupport::FileURL(file);
    DecodeAlone(file, true); // the file in the page cache

    bool failed = false;
    std::vector<std::vector<double>> timings;
    {
        Decks decks;
        timings = testsupport::InTurns(
            kRounds, {[&] { return DecodeAlone(file, false); },
                      [&] {
                          Analyses(false);
                          ModPrefs::PrefsPitchLockUsePitchLock = false;
                          const double load = decks.Load(1, decks.list.Add(QString::fromStdString(url)));
                          failed = failed || load < 0;
                          return load;
                      },
                      [&] { return DecodeAlone(file, true); },
                      [&] {
                          Analyses(true);
                          ModPrefs::PrefsPitchLockUsePitchLock = true;
                          failed = failed || decks.Load(2, decks.list.Add(QString::fromStdString(url))) < 0;
                          return decks.Completion(2);
                      }});
    }
    const testsupport::Figure load = testsupport::RatioFigure(timings[1], timings[0]);
    const testsupport::Figure completion = testsupport::RatioFigure(timings[3], timings[2]);
    bool met = !failed && load.met(kMaxLoadRatio) && completion.met(kMaxCompletionRatio);
    std::printf(
        "FFmpeg's open and first %lld frames %.1f ms; load to playable, no analysis %.1f ms (medians): %s\n",
        (long long)(platform::media::StreamedSound::kStartBlocks *
                    platform::media::StreamedSound::kBlockFrames),
        testsupport::Median(timings[0]) * 1000, testsupport::Median(timings[1]) * 1000,
        testsupport::RatioText(load, timings[0].size(), kMaxLoadRatio).c_str());
    std::printf("FFmpeg's whole decode %.1f ms; with all analyses, finished message to playable %.1f ms "
                "(medians): %s\n",
                testsupport::Median(timings[2]) * 1000, testsupport::Median(timings[3]) * 1000,
                testsupport::RatioText(completion, timings[2].size(), kMaxCompletionRatio).c_str());

    // An hour of the track, its frames copied twelve times over.
    const std::string longFile = (dir.path() / "hour.mp3").string();
    if (!testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "11", "-i", file,
                                  "-c", "copy", longFile})) {
        std::fprintf(stderr, "cannot make the hour-long track\n");
        return 1;
    }
    const std::string longUrl = testsupport::FileURL(longFile);

    // Decks 1-3 play the hour-long track while deck 4 loads it, against windows as long
    // without a load: the median of the rounds' differences, each with its margin from the
    // windows without a load (how far windows alike scatter; see CountDifferenceFigure).
    const PlayingWindows windows = MissedWhilePlaying(longUrl, options.runs, options.seconds);
    const auto buffers = [](double seconds) {
        return seconds * kRate / audio::NullOutputStream::kBufferFrames;
    };
    const testsupport::Figure difference =
        AtMargin(testsupport::CountDifferenceFigure(windows.loading, windows.quiet));
    const bool quietEnough = !windows.failed && !windows.loading.empty() && difference.met(0);
    std::printf(
        "decks 1-3 playing, %d rounds of %.0f s: deck 4 loading the hour-long track with all analyses "
        "(%d loads) missed %s buffers (median %.1f); no load, windows as long: %s (median %.1f); the "
        "rounds' differences median %.1f, noise margin %.1f (target: no more than without a load): %s\n",
        options.runs, options.seconds, windows.loads, testsupport::Listed(windows.loading).c_str(),
        testsupport::Median(windows.loading), testsupport::Listed(windows.quiet).c_str(),
        testsupport::Median(windows.quiet), difference.median, difference.noise,
        windows.failed ? "a load FAILED"
        : quietEnough  ? difference.verdict(0)
                       : "MISSED");
    // In buffer periods: seconds divided by a buffer period's.
    const double period = 1.0 / buffers(1.0);
    const testsupport::Figure longer = AtMargin(testsupport::CountDifferenceFigure(
        testsupport::Scaled(windows.loadingWorst, period), testsupport::Scaled(windows.quietWorst, period)));
    std::printf("each window's worst pass in buffer periods of CPU time: loading %.2f, no load %.2f "
                "(medians; a pass may take %.1f); the rounds' differences median %.2f, noise margin %.2f "
                "(target: no longer than without a load): %s; passes that worked or primed a "
                "stretcher's chunk themselves: loading %llu, no load %llu\n",
                buffers(testsupport::Median(windows.loadingWorst)),
                buffers(testsupport::Median(windows.quietWorst)), kPassBudgetBuffers, longer.median,
                longer.noise, longer.verdict(0), (unsigned long long)windows.loadingChunkPasses,
                (unsigned long long)windows.quietChunkPasses);
    const testsupport::Figure costlier =
        AtMargin(testsupport::CountDifferenceFigure(testsupport::Scaled(windows.loadingPercentile, period),
                                                    testsupport::Scaled(windows.quietPercentile, period)));
    std::printf(
        "each window's %.0fth-percentile pass in buffer periods of CPU time: loading %.3f, no load %.3f "
        "(medians); the rounds' differences median %.3f, noise margin %.3f (target: no longer than "
        "without a load): %s\n",
        kPassPercentile * 100, buffers(testsupport::Median(windows.loadingPercentile)),
        buffers(testsupport::Median(windows.quietPercentile)), costlier.median, costlier.noise,
        costlier.verdict(0));
    met = met && quietEnough && longer.met(0) && costlier.met(0);
    std::printf("targets: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
