// A soak run of the rack: four pitch-locked decks playing their tracks in loop mode in output
// mode 1 on the null device (each deck with its cue movie) while a driver moves every control
// of the decks and the mixer through the controller action set, as a controller script's calls
// reach them: tempo faders, pitch lock, cue switches, gains, EQs, channel and master volumes,
// the cue level, the crossfader, jog nudges, position jumps, stutter loops. Over
// `--seconds N` of playing (default 60) in five windows, each in turn with a window as long
// of the same device with the four decks loaded and cued and nothing moving (the machine's
// own share), it reports:
//   missed buffers  the median of the playing windows' against the median of the idle
//                   windows' (target: no more, within the noise margin of the difference);
//   memory          what the allocator had handed out after the first playing window and
//                   at the end (target: growth at most 5 %: flat once the decks are loaded),
//                   and the resident size then, which also counts pages touched late for the
//                   first time and pages the allocator keeps for later;
//   main thread     the longest gap of a 10 ms timer, and how many exceeded 100 ms in the
//                   playing windows and in the idle ones (target: no more while playing than
//                   idle, the machine's own: on a busy machine the kernel alone sometimes
//                   keeps a thread of the default share waiting that long; on a quiet one,
//                   none);
//   the slowest      the longest wall time each action took on the main thread, the worst
//   actions          four: where a stall came from.
// Exits with 1 when a target is missed. Build it without sanitizers (build/release).
#include "RackDecks.h"
#include "RackPrefs.h"
#include "audio/ModOutputs.h"
#include "audio/environment/ModAmbiro.h"
#include "controllers/ControllerFixture.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerSubsystem.h"
#include "controls/ModGraphics.h"
#include "core/App.h"
#include "core/Menu.h"
#include "deck/QuendalF.h"
#include "library/CDPlayerPlaylist.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "script/Value.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/ModDJControllers.h"
#include "subsystems/Subsystems.h"
#include "support/AudioFixtures.h"
#include "support/Medians.h"
#include "support/TempDir.h"
#include "support/Tones.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::script::TypeKind;
using platform::script::Value;
namespace audio = platform::audio;

constexpr double kTrackSeconds = 180;
constexpr int kDriverStepMs = 50;
constexpr int kProbeMs = 10;
constexpr double kStallSeconds = 0.100;
constexpr double kMemoryGrowthTarget = 0.05;
constexpr int kWindows = 5;

Value Int(int value) {
    return platform::script::IntegerValue(TypeKind::Int32, value);
}
Value Real(double value) {
    return platform::script::RealValue(TypeKind::Double, value);
}

void UseOutputMode1OnTheNullDevice() {
    const QString null = QString::fromLatin1(audio::DeviceRegistry::kNullDeviceUniqueID.data());
    ModOutputs::OutputMode = 1;
    ModOutputs::Mode1StereoOutputDeviceUniqueID = null;
    ModOutputs::Mode1MasterOutputChannel = 0;
    ModOutputs::Mode1CueOutputChannel = 1;
    ModPrefs::PrefsStartPointCalcOnLoad = false;
    ModPrefs::PrefsAutoGainCalcOnLoad = false;
    ModPrefs::PrefsBPMCalcOnLoad = false;
    ModPrefs::PrefsPitchLockUsePitchLock = true;
    rackbench::SetRackPrefs();
}

// What the allocator hands out now, apart from what it keeps for later: tells memory the
// program holds from pages the allocator has not given back.
double AllocatedMegabytes() {
    return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1024.0 * 1024.0);
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Deck `deck` given its own track, loaded as a drop does; whether all four loaded.
bool LoadFourDecks(RackMainWindow& rack, loadtest::TrackList& list, const std::vector<std::string>& urls) {
    for (const std::string& url : urls)
        list.Add(QString::fromStdString(url));
    for (int deck = 1; deck <= 4; ++deck) {
        auto& player = rack.Deck(deck);
        player.props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
        player.props.LoadNewTrack_FollowupMethod = 3;
        player.LoadNewTrack(deck, false);
    }
    return rackbench::WaitForFourDecks(rack);
}

// Calls the controller actions by name, as a script's call reaches them, and keeps the longest
// wall time each action took: a stall's likely cause.
class ActionCaller {
public:
    explicit ActionCaller(DJController& controller) : controller_(controller) {}
    void operator()(const char* name, std::vector<Value> arguments) {
        const ControllerInterface& table = controller_.Interface();
        const auto rows = table.Bindings().FindOperations(name, false);
        if (rows.size() != 1)
            throw std::logic_error(std::string("no single action ") + name);
        Timed(name, [&] { table.Call(controller_, rows.front()->id, arguments); });
    }
    void Timed(const char* name, const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        const double startCpu = ThreadCpuSeconds();
        work();
        const double cpu = ThreadCpuSeconds() - startCpu;
        Longest& longest = longest_[name];
        if (const double wall = double(clock.nsecsElapsed()) / 1e9; wall > longest.wall)
            longest = {wall, cpu};
    }
    // The slowest actions, slowest first: wall seconds, the main thread's processor seconds in
    // that call (far less than the wall time: it waited, or the machine gave it no processor),
    // the action's name.
    struct Slow {
        double wall, cpu;
        std::string name;
    };
    std::vector<Slow> Slowest(size_t count) const {
        std::vector<Slow> all;
        for (const auto& [name, longest] : longest_)
            all.push_back({longest.wall, longest.cpu, name});
        std::sort(all.begin(), all.end(), [](const Slow& a, const Slow& b) { return a.wall > b.wall; });
        all.resize(std::min(count, all.size()));
        return all;
    }

private:
    DJController& controller_;
    struct Longest {
        double wall = 0, cpu = 0;
    };
    static double ThreadCpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    std::map<std::string, Longest> longest_;
};

// One step of the driver every 50 ms: a deck in turn gets its tempo, gain, EQ and volume moved,
// and now and then its cue switch, pitch lock, a jog nudge, a jump or a stutter loop; the
// master, cue level and crossfader move every step. A deck found stopped plays again.
class ControlDriver {
public:
    ControlDriver(RackMainWindow& rack, ActionCaller& call) : rack_(rack), call_(call) {}

    void Step() {
        const int step = step_++;
        const int deck = 1 + step % 4;
        const int round = step / 4;
        // Triangle waves of their own periods, so the controls keep meeting new combinations.
        const auto wave = [round](int period, int low, int high) {
            const int phase = round % period;
            const int up = phase < period / 2 ? phase : period - phase;
            return low + (high - low) * up / (period / 2);
        };
        call_("TempoSlider_SetPosition1000to1000", {Int(wave(40, -800, 800)), Int(deck)});
        call_("ChannelGainTwister_SetPosition0to255", {Int(wave(22, 64, 192)), Int(deck)});
        call_("ChannelHiTwister_SetPosition0to255", {Int(wave(18, 0, 255)), Int(deck)});
        call_("ChannelMidTwister_SetPosition0to255", {Int(wave(26, 0, 255)), Int(deck)});
        call_("ChannelLowTwister_SetPosition0to255", {Int(wave(14, 0, 255)), Int(deck)});
        call_("ChannelVolumeSlider_SetPosition0to255", {Int(wave(30, 96, 255)), Int(deck)});
        call_("CrossfaderSlider_SetPosition0to255", {Int(wave(50, 0, 255))});
        call_("MasterVolumeSlider_SetPosition0to255", {Int(wave(34, 128, 255))});
        call_("HeadphonesVolumeTwister_SetPosition0to255", {Int(wave(38, 0, 255))});
        if (round % 5 == 0)
            call_("Mixer_ToggleMixerCue", {Int(deck)});
        if (round % 7 == 3)
            call_("JogWheel_MoveByAmount", {Int(round % 2 ? 12 : -12), Int(deck)});
        if (round % 23 == 11)
            call_("CDPlayer_TogglePitchLock", {Int(deck)});
        if (round % 29 == 17)
            call_("CDPlayer_MoveToPositionFraction", {Real(double(round % 10) / 10.0), Int(deck)});
        QuendalF& player = rack_.Deck(deck);
        if (round % 31 == 5 && player.props.IsPlaying)
            call_.Timed("a stutter loop", [&player] { player.SetIsStuttering(); }); // a loop from here
        else if (round % 31 == 9 && player.props.IsStuttering)
            call_("CDPlayer_PlayCDPlayer", {Int(deck)});
        else if (!player.props.IsPlaying && !player.props.IsStuttering)
            call_("CDPlayer_PlayCDPlayer", {Int(deck)});
    }

private:
    RackMainWindow& rack_;
    ActionCaller& call_;
    int step_ = 0;
};

// The main thread's responsiveness: a 10 ms timer's longest gap between two ticks.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double gap = double(clock_.nsecsElapsed()) / 1e9;
            clock_.restart();
            longest = std::max(longest, gap);
            stalls += gap > kStallSeconds ? 1 : 0;
        });
        clock_.start();
        timer_.start(kProbeMs);
    }
    double longest = 0;
    int stalls = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

void RunLoopFor(double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (double(clock.elapsed()) / 1000.0 < seconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Missed() {
    return double(audio::DeviceOutputs::NullDeviceStats().missed);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    App app;
    const double seconds = rackbench::SecondsArgument(argc, argv, 60);
    ModGraphicsLoader().LoadAllGraphics();
    Menu::Instance();
    UseOutputMode1OnTheNullDevice();

    testsupport::TempDir folder;
    std::vector<std::string> urls;
    for (int deck = 1; deck <= 4; ++deck) {
        const auto file = folder.path() / ("deck" + std::to_string(deck) + ".wav");
        testsupport::WriteToneWav(file, 44100, {220.0 * deck, 330.0 * deck}, kTrackSeconds, 0.4);
        urls.push_back(testsupport::FileURL(file));
    }
    loadtest::TrackList list;

    auto subsystem = std::make_unique<DJControllerSubsystem>();
    DJControllerSubsystem& controllers = *subsystem;
    Subsystems::Current().controllers = std::move(subsystem);
    ModDJControllers::MakeJogTimers(controllers.Registry());
    const auto controller = controllertest::MakeController(controllers.Registry(), "SOAK", false);
    controller->AddToDictionaries();

    auto rack = std::make_unique<RackMainWindow>();
    rack->Initialise();
    rack->show();
    ModAmbiro::InitialiseAmbiro(true);
    ModSongLoader::InstallSongLoaderThreadMessageProc();
    if (!LoadFourDecks(*rack, list, urls)) {
        std::printf("soak: the four decks did not load\n");
        return 1;
    }
    ActionCaller call(*controller);
    for (int deck = 1; deck <= 4; ++deck)
        call("CDPlayer_SetPlayMode", {Int(2), Int(deck)}); // loop the track

    ControlDriver driver(*rack, call);
    QTimer driverTimer;
    QObject::connect(&driverTimer, &QTimer::timeout, [&driver] { driver.Step(); });
    StallProbe probe;
    const double window = seconds / kWindows;
    double settledMegabytes = 0, settledAllocated = 0, largestMegabytes = 0;
    int played = 0;
    // The main thread's gaps over kStallSeconds in each kind of window.
    int idleStalls = 0, playingStalls = 0;
    // Idle: every deck back at its cue point, nothing moving, the device running.
    const auto idleWindow = [&] {
        for (int deck = 1; deck <= 4; ++deck)
            call("CDPlayer_CueCDPlayer", {Int(deck)});
        const double before = Missed();
        const int stallsBefore = probe.stalls;
        RunLoopFor(window);
        idleStalls += probe.stalls - stallsBefore;
        return Missed() - before;
    };
    // Playing: the driver plays the decks again at its first step and moves every control.
    const auto playingWindow = [&] {
        const double before = Missed();
        const int stallsBefore = probe.stalls;
        driverTimer.start(kDriverStepMs);
        for (double done = 0; done < window; done += 10) {
            RunLoopFor(std::min(10.0, window - done));
            largestMegabytes = std::max(largestMegabytes, ResidentMegabytes());
        }
        driverTimer.stop();
        playingStalls += probe.stalls - stallsBefore;
        if (++played == 1) {
            settledMegabytes = ResidentMegabytes();
            settledAllocated = AllocatedMegabytes();
        }
        return Missed() - before;
    };
    const std::vector<std::vector<double>> missed =
        testsupport::InTurns(kWindows, {idleWindow, playingWindow});
    const double endMegabytes = ResidentMegabytes();
    const double endAllocated = AllocatedMegabytes();
    const audio::NullDeviceStatistics all = audio::DeviceOutputs::NullDeviceStats();

    rackbench::CloseRack(rack);

    const double growth = (endAllocated - settledAllocated) / settledAllocated;
    const testsupport::Figure difference = testsupport::CountDifferenceFigure(missed[1], missed[0]);
    std::printf("soak (%d windows of %.0f s playing, each in turn with one as long idle):\n", kWindows,
                window);
    std::printf("  missed buffers: playing %s (median %.0f), idle %s (median %.0f); the windows' differences "
                "median %.1f, noise margin %.1f (target: no more than idle): %s; worst pass %.2f buffer "
                "periods in CPU time, %.2f in wall time\n",
                testsupport::Listed(missed[1]).c_str(), testsupport::Median(missed[1]),
                testsupport::Listed(missed[0]).c_str(), testsupport::Median(missed[0]), difference.median,
                difference.noise, difference.verdict(0),
                all.longestRenderCpuSeconds * 44100.0 / audio::NullOutputStream::kBufferFrames,
                all.longestRenderSeconds * 44100.0 / audio::NullOutputStream::kBufferFrames);
    std::printf(
        "  memory: %.1f MB allocated after the first playing window, %.1f MB at the end (growth %.1f %%, "
        "target <= %.0f %%); resident %.1f MB, then %.1f MB (%.1f MB at most)\n",
        settledAllocated, endAllocated, 100 * growth, 100 * kMemoryGrowthTarget, settledMegabytes,
        endMegabytes, largestMegabytes);
    const bool responsive = playingStalls <= idleStalls;
    std::printf(
        "  main thread: longest gap of a %d ms timer %.0f ms; gaps over %.0f ms: %d while playing, %d "
        "idle, %d in all (target: no more while playing than idle): %s\n",
        kProbeMs, 1000 * probe.longest, 1000 * kStallSeconds, playingStalls, idleStalls, probe.stalls,
        responsive ? "met" : "MISSED");
    std::printf("  the slowest actions:");
    for (const ActionCaller::Slow& slow : call.Slowest(4))
        std::printf(" %s %.0f ms (%.0f ms of processor);", slow.name.c_str(), 1000 * slow.wall,
                    1000 * slow.cpu);
    std::printf("\n");
    const bool ok = difference.met(0) && growth <= kMemoryGrowthTarget && responsive;
    return ok ? 0 : 1;
}
