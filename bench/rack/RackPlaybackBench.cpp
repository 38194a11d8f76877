// Prints the main thread's CPU time while four decks play in the rack window, against the
// budget of 50 ms of CPU per second of playback (5 % of one core): decks loaded through
// their own loading path (libAmbiro.so's song loader) with a generated 5-minute track each,
// output mode 3 on the null device, every cue switch on, every rack device shown, the deck
// timer redrawing times and position sliders and the VU meter timer drawing the six meters.
// Over `--seconds N` of playback (default 5; the budget is stated over 20):
//   total      = main-thread CPU per second of playback;
//   VU timer   = its share: its ticks and the paints of the six meters;
//   deck timer = its share: its ticks and the paints of the decks and position sliders;
//   the rest   = the event loop, the movies' servicing and every other paint.
// The shares are the CPU time of the events the application delivers to those timers and
// controls. The platform is the environment's QT_QPA_PLATFORM (offscreen when unset). Exits
// with 1 when the total misses the budget. Build it without sanitizers (build/release).
#include "RackDecks.h"

#include "RackPrefs.h"
#include "audio/ModOutputs.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "controls/StartStopTimer.h"
#include "core/App.h"
#include "core/Menu.h"
#include "deck/QuendalF.h"
#include "platform/audio/DeviceRegistry.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/Subsystems.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"
#include "support/qt/MainThreadCpu.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr double kBudget = 0.050; // CPU seconds per second of playback
constexpr int kVUTimerMs = 100;   // the rack's display timers' periods
constexpr int kDeckTimerMs = 30;

// The application, counting the main thread's CPU time in the events of each display timer:
// its own timer events and the paints of the controls it redraws.
class CountingApplication : public QApplication {
public:
    using QApplication::QApplication;
    enum Share { kNone, kVUTimer, kDeckTimer };
    std::array<double, 3> seconds{};

    bool notify(QObject* receiver, QEvent* event) override {
        const Share share = inside_ ? kNone : ShareOf(receiver, event);
        if (share == kNone)
            return QApplication::notify(receiver, event);
        inside_ = true;
        const double start = testsupport::ThreadCpuSeconds();
        const bool result = QApplication::notify(receiver, event);
        seconds[share] += testsupport::ThreadCpuSeconds() - start;
        inside_ = false;
        return result;
    }

private:
    static Share ShareOf(QObject* receiver, QEvent* event) {
        if (event->type() == QEvent::Timer) {
            // The timers' drivers are precise QTimers of the timers' periods.
            const auto* timer = qobject_cast<QTimer*>(receiver);
            if (timer == nullptr || timer->timerType() != Qt::PreciseTimer)
                return kNone;
            return timer->interval() == kVUTimerMs     ? kVUTimer
                   : timer->interval() == kDeckTimerMs ? kDeckTimer
                                                       : kNone;
        }
        if (event->type() != QEvent::Paint)
            return kNone;
        const QString name = receiver->objectName();
        if (name == QLatin1String("ChannelVU") || name.startsWith(QLatin1String("MasterVU")))
            return kVUTimer;
        if (name == QLatin1String("CDPlayer") || name == QLatin1String("CDTrackPositionSlider"))
            return kDeckTimer;
        return kNone;
    }

    bool inside_ = false;
};
constexpr double kTrackSeconds = 300;

void UseOutputMode3OnTheNullDevice() {
    const QString null = QString::fromLatin1(platform::audio::DeviceRegistry::kNullDeviceUniqueID.data());
    ModOutputs::OutputMode = 3;
    ModOutputs::Mode3MasterOutputDeviceUniqueID = null;
    ModOutputs::Mode3MasterOutputChannel = 0;
    ModOutputs::Mode3CueOutputDeviceUniqueID = null;
    ModOutputs::Mode3CueOutputChannel = 0;
    ModPrefs::PrefsStartPointCalcOnLoad = false;
    ModPrefs::PrefsAutoGainCalcOnLoad = false;
    ModPrefs::PrefsBPMCalcOnLoad = false;
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    rackbench::SetRackPrefs();
}

StartStopTimer& TimerNamed(RackMainWindow& rack, const char* name) {
    return rack.Get<StartStopTimer>(QString::fromLatin1(name));
}

// Loads the track into decks 1-4 as a drop does, an entry of its own for each, cue switches on;
// whether all four loaded.
bool LoadFourDecks(RackMainWindow& rack, loadtest::TrackList& list, const std::string& url) {
    for (int deck = 1; deck <= 4; ++deck)
        list.Add(QString::fromStdString(url));
    for (int deck = 1; deck <= 4; ++deck) {
        auto& player = rack.Get<QuendalF>(QStringLiteral("CDPlayer"), deck);
        player.props.OutputIsCue = true;
        player.props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
        player.props.LoadNewTrack_FollowupMethod = 3;
        player.LoadNewTrack(deck, false);
    }
    return rackbench::WaitForFourDecks(rack);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CountingApplication qtApp(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    App app;
    const double seconds = rackbench::SecondsArgument(argc, argv, 5);
    ModGraphicsLoader().LoadAllGraphics();
    Menu::Instance();
    UseOutputMode3OnTheNullDevice();

    testsupport::TempDir folder;
    const auto file = folder.path() / "five-minutes.wav";
    testsupport::WriteToneWav(file, 44100, {440, 660}, kTrackSeconds, 0.5);
    loadtest::TrackList list;

    auto rack = std::make_unique<RackMainWindow>();
    rack->Initialise();
    rack->show();
    ModAmbiro::InitialiseAmbiro(true);
    ModSongLoader::InstallSongLoaderThreadMessageProc();
    if (!LoadFourDecks(*rack, list, testsupport::FileURL(file))) {
        std::printf("rack playback: the four decks did not load\n");
        return 1;
    }
    for (int deck = 1; deck <= 4; ++deck)
        rack->Get<QuendalF>(QStringLiteral("CDPlayer"), deck).PlayPauseSong();
    StartStopTimer& meters = TimerNamed(*rack, "MultiVUTimer");
    StartStopTimer& decks = TimerNamed(*rack, "CDSoundTimer");
    const bool bothRunning = meters.Mode() == Timer::ModeMultiple && decks.Mode() == Timer::ModeMultiple;

    qtApp.seconds = {};
    const double total = testsupport::MainThreadCpuWhileRunning(seconds) / seconds;
    const double vuTimer = qtApp.seconds[CountingApplication::kVUTimer] / seconds;
    const double deckTimer = qtApp.seconds[CountingApplication::kDeckTimer] / seconds;
    const bool stillRunning = meters.Mode() == Timer::ModeMultiple && decks.Mode() == Timer::ModeMultiple;

    rackbench::CloseRack(rack);

    std::printf("rack playback (%s, %.0f s): main thread %.1f ms of CPU per second of playback "
                "(budget <= %.0f ms): VU timer %.1f ms, deck timer %.1f ms, the rest %.1f ms%s\n",
                qPrintable(QApplication::platformName()), seconds, 1000 * total, 1000 * kBudget,
                1000 * vuTimer, 1000 * deckTimer, 1000 * (total - vuTimer - deckTimer),
                bothRunning && stillRunning ? "" : " (a timer was not running)");
    return total <= kBudget && bothRunning && stillRunning ? 0 : 1;
}
