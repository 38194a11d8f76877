// Prints three figures of a deck's load in output mode 1 on the null device, each against a
// baseline measured in this run (a 5-minute stereo MP3 of a 128 BPM drum pattern, or the
// file given as the first argument):
//   load ratio       = time from the load request to a playable deck (movies adopted, set up,
//                      routed, at rate and pitch, prerolled at the cue point) with no analysis
//                      / FFmpeg's decode of the whole file alone (target <= 1.15);
//   completion ratio = with all three analyses, the time from the finished message to a
//                      playable deck / the same decode (target <= 0.1);
//   while playing    = loading deck 4 with all analyses while decks 1-3 play with pitch lock:
//                      buffers missed (target: no more than an idle device's over the same
//                      time in this run) and the worst pass in CPU time (target <= 0.5 buffer
//                      periods).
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
using Clock = std::chrono::steady_clock;
using loadtest::kRate;

constexpr int kRuns = 3; // the best of several: the machine is shared
constexpr double kSeconds = 300;
constexpr double kMaxLoadRatio = 1.15;
constexpr double kMaxCompletionRatio = 0.1;
constexpr double kMaxWorstPassBuffers = 0.5;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(const std::function<double()>& run) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i)
        best = std::min(best, run());
    return best;
}

double DecodeAlone(const std::string& file) {
    const auto start = Clock::now();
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
                    playable[size_t(deck)] = Clock::now();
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
                    finished = Clock::now();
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
        const auto start = Clock::now();
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(deck, list.playlist, index);
        loadtest::RunLoopUntil([&] { return failed || playable[size_t(deck)] != Clock::time_point{}; }, 600);
        return failed ? -1 : std::chrono::duration<double>(playable[size_t(deck)] - start).count();
    }
    double Completion(int deck) const {
        return std::chrono::duration<double>(playable[size_t(deck)] - finished).count();
    }

    testsupport::FakeRack rack;
    loadtest::TrackList list;
    std::array<Clock::time_point, 5> playable{};
    Clock::time_point finished;
    bool failed = false;

private:
    tasks::EventQueue::HandlerId finishedHandler_ = 0;
};

// Runs the Qt loop (movies serviced, messages handled) for `seconds`.
void RunLoopFor(double seconds) {
    const auto start = Clock::now();
    loadtest::RunLoopUntil([&] { return Since(start) >= seconds; }, seconds + 1);
}

// The null device's statistics over `seconds` with one stopped movie: what it misses is the
// machine's scheduling.
audio::NullDeviceStatistics IdleDevice(const std::string& url, double seconds) {
    Decks decks;
    Analyses(false);
    decks.Load(1, decks.list.Add(QString::fromStdString(url), 0, 100, 128000));
    RunLoopFor(seconds);
    return audio::DeviceOutputs::NullDeviceStats();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    App app;
    loadtest::SavedLoadPrefs prefs;
    testsupport::TempDir dir;
    std::string file = argc > 1 ? argv[1] : (dir.path() / "drums.mp3").string();
    if (argc <= 1 && !testsupport::EncodeDrumTrack(dir.path(), kRate, kSeconds, "libmp3lame", file)) {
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

    // Deck 4 loads with all analyses while decks 1-3 play with pitch lock at moving rates.
    double loading = 0;
    audio::NullDeviceStatistics busy;
    {
        Decks decks;
        Analyses(false);
        for (int deck = 1; deck <= 3; ++deck) {
            decks.Load(deck, decks.list.Add(QString::fromStdString(url), 0, 100, 128000));
            ModAmbiro::Ambiro->SetPreferredRate(deck, 1.0 + 0.02 * deck);
            ModAmbiro::Ambiro->StartMovie(deck);
        }
        Analyses(true);
        loading = decks.Load(4, decks.list.Add(QString::fromStdString(url)));
        busy = audio::DeviceOutputs::NullDeviceStats();
    }
    const audio::NullDeviceStatistics idle = IdleDevice(url, std::max(loading, 1.0) + 1);
    const auto buffers = [](double seconds) {
        return seconds * kRate / audio::NullOutputStream::kBufferFrames;
    };
    std::printf(
        "deck 4 loaded with all analyses in %.2f s while decks 1-3 played: %llu of %llu buffers missed "
        "(idle device: %llu of %llu); worst pass %.2f buffer periods of CPU time (target <= %.1f), %.2f "
        "of wall time\n",
        loading, (unsigned long long)busy.missed, (unsigned long long)busy.buffers,
        (unsigned long long)idle.missed, (unsigned long long)idle.buffers,
        buffers(busy.longestRenderCpuSeconds), kMaxWorstPassBuffers, buffers(busy.longestRenderSeconds));
    met = met && loading >= 0 && busy.missed <= idle.missed &&
          buffers(busy.longestRenderCpuSeconds) <= kMaxWorstPassBuffers;
    std::printf("targets: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
