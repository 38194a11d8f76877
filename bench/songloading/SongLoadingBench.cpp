// Prints three figures of a deck's load in output mode 1 on the null device, each against a
// baseline measured in this run (a 5-minute stereo MP3 of a 128 BPM drum pattern, or the
// file given as the first argument):
//   load ratio       = time from the load request to a playable deck (movies adopted, set up,
//                      routed, at rate and pitch, prerolled at the cue point) with no analysis
//                      / FFmpeg's decode of the whole file alone (target <= 1.15);
//   completion ratio = with all three analyses, the time from the finished message to a
//                      playable deck / the same decode (target <= 0.1);
//   while playing    = decks 1-3 playing an hour-long track with pitch lock, in windows of
//                      deck 4 loading it again and again with all analyses, each followed by
//                      a window as long without a load: the median of the buffers missed
//                      over the runs (target: no more than without a load), and the worst
//                      pass in CPU time (target <= 0.5 buffer periods).
// The deck's warm-up waits (0.55 s of blocking the deck does on its own) are left out.
// Exits with 1 when a figure misses its target. Build it without sanitizers.
#include "LoadFixtures.h"
#include "audio/DeviceOutputs.h"
#include "audio/DeviceRegistry.h"
#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/ModAmbiro.h"
#include "audio/songloading/ModSongLoader.h"
#include "core/App.h"
#include "core/ModPrefs.h"
#include "fourcc/FourCC.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"
#include "support/TempDir.h"
#include "support/qt/FakeRack.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace audio = platform::audio;
namespace tasks = platform::tasks;
using WallClock = std::chrono::steady_clock;
using loadtest::kRate;

constexpr int kRuns = 3; // the best of several: the machine is shared
constexpr double kSeconds = 300;
constexpr double kMaxLoadRatio = 1.15;
constexpr double kMaxCompletionRatio = 0.1;
constexpr double kMaxWorstPassBuffers = 0.5;

double Since(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

double Best(const std::function<double()>& run) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i)
        best = std::min(best, run());
    return best;
}

double DecodeAlone(const std::string& file) {
    const auto start = WallClock::now();
    if (!testsupport::RunProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "f32le", "-y", "/dev/null"}))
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

// Buffers the null device misses while decks 1-3 play with pitch lock at moving rates,
// over windows in which deck 4 loads the track again and again with all analyses (the BPM
// of the whole song), each followed by a window as long without a load.
struct PlayingWindows {
    std::vector<double> loading; // missed per window
    std::vector<double> quiet;   // missed per window of the same length
    double seconds = 0;          // of all the loading windows
    int loads = 0;
    audio::NullDeviceStatistics total;
};

PlayingWindows MissedWhilePlaying(const std::string& url, int runs, double seconds) {
    PlayingWindows windows;
    Decks decks;
    Analyses(false);
    for (int deck = 1; deck <= 3; ++deck) {
        decks.Load(deck, decks.list.Add(QString::fromStdString(url), 0, 100, 128000));
        ModAmbiro::Ambiro->SetPreferredRate(deck, 1.0 + 0.02 * deck);
        ModAmbiro::Ambiro->StartMovie(deck);
    }
    const auto missed = [] { return double(audio::DeviceOutputs::NullDeviceStats().missed); };
    for (int run = 0; run < runs; ++run) {
        Analyses(true);
        ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = false;
        const double before = missed();
        const auto start = WallClock::now();
        while (Since(start) < seconds) {
            if (decks.Load(4, decks.list.Add(QString::fromStdString(url))) < 0)
                return {};
            ++windows.loads;
        }
        const double length = Since(start);
        windows.loading.push_back(missed() - before);
        windows.seconds += length;
        const double quietBefore = missed();
        RunLoopFor(length);
        windows.quiet.push_back(missed() - quietBefore);
    }
    windows.total = audio::DeviceOutputs::NullDeviceStats();
    return windows;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Listed(const std::vector<double>& values) {
    std::string text;
    for (const double value : values)
        text += (text.empty() ? "" : " ") + std::to_string(int64_t(value));
    return text;
}

} // namespace

// [--runs N] [--seconds S] [file]: the runs of the playing decks' windows and each one's
// length (5 of 60 s unless told), and the track (a generated one unless given).
struct Options {
    int runs = 5;
    double seconds = 60;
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
    DecodeAlone(file); // the file in the page cache
    const double decode = Best([&] { return DecodeAlone(file); });

    bool met = true;
    double load = 1e9;
    double completion = 1e9;
    {
        Decks decks;
        for (int run = 0; run < kRuns; ++run) {
            Analyses(false);
            load = std::min(load, decks.Load(1, decks.list.Add(QString::fromStdString(url))));
            Analyses(true);
            if (decks.Load(2, decks.list.Add(QString::fromStdString(url))) < 0)
                met = false;
            completion = std::min(completion, decks.Completion(2));
        }
    }
    met = met && load >= 0 && load / decode <= kMaxLoadRatio && completion / decode <= kMaxCompletionRatio;
    std::printf("decode alone %.3f s; load to playable, no analysis %.3f s: ratio %.3f (target <= %.2f)\n",
                decode, load, load / decode, kMaxLoadRatio);
    std::printf("with all analyses, finished message to playable %.1f ms: ratio %.4f (target <= %.2f)\n",
                completion * 1000, completion / decode, kMaxCompletionRatio);

    // An hour of the track, its frames copied twelve times over.
    const std::string longFile = (dir.path() / "hour.mp3").string();
    if (!testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "11", "-i", file,
                                  "-c", "copy", longFile})) {
        std::fprintf(stderr, "cannot make the hour-long track\n");
        return 1;
    }
    const std::string longUrl = testsupport::FileURL(longFile);

    // Decks 1-3 play the hour-long track while deck 4 loads it, against windows as long
    // without a load: the median of the runs' misses, each side.
    const PlayingWindows windows = MissedWhilePlaying(longUrl, options.runs, options.seconds);
    const auto buffers = [](double seconds) {
        return seconds * kRate / audio::NullOutputStream::kBufferFrames;
    };
    const double loadingMedian = Median(windows.loading);
    const double quietMedian = Median(windows.quiet);
    const auto [quietLeast, quietMost] = std::minmax_element(windows.quiet.begin(), windows.quiet.end());
    std::printf("decks 1-3 playing, %d runs of %.0f s: deck 4 loading the hour-long track with all analyses "
                "(%d loads) missed %s buffers (median %.0f); no load, windows as long: %s (median %.0f; "
                "noise between runs %.0f to %.0f): %s\n",
                options.runs, options.seconds, windows.loads, Listed(windows.loading).c_str(), loadingMedian,
                Listed(windows.quiet).c_str(), quietMedian, windows.quiet.empty() ? 0.0 : *quietLeast,
                windows.quiet.empty() ? 0.0 : *quietMost,
                !windows.loading.empty() && loadingMedian <= quietMedian ? "met" : "MISSED");
    std::printf("worst pass over all the windows %.2f buffer periods of CPU time (target <= %.1f), %.2f of "
                "wall time\n",
                buffers(windows.total.longestRenderCpuSeconds), kMaxWorstPassBuffers,
                buffers(windows.total.longestRenderSeconds));
    met = met && !windows.loading.empty() && loadingMedian <= quietMedian &&
          buffers(windows.total.longestRenderCpuSeconds) <= kMaxWorstPassBuffers;
    std::printf("targets: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
