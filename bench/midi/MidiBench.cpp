// Prints the time from the MIDI backend handing a 3-byte note on to the program to a test
// bundle's CDPlayer_PlayPauseCDPlayer reaching deck 1, over 10,000 packets sent one at a time
// from a thread of their own through the fake backend, the main event queue and its wake-up in
// the Qt loop. Budget: the 99th percentile within the wire time of that message at MIDI's
// 31,250 baud (3 bytes of 10 bits: 0.96 ms); the median is printed too. Baseline, measured in
// this run: the same packets handed to the input port on the main thread, without a thread or
// the queue. Exits with 1 when the budget is missed. Build it without sanitizers
// (build/release).
#include "ControllerFixture.h"

#include "controllers/midi/DJControllerMIDI.h"
#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"
#include "controllers/midi/DJControllerMIDISupport.h"
#include "core/App.h"
#include "midi/FakeMidiBackend.h"
#include "subsystems/Subsystems.h"
#include "support/qt/FakeRack.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kPackets = 10'000;
constexpr double kBudgetMs = 3 * 10 / 31'250.0 * 1000;
const std::vector<uint8_t> kNoteOn = {0x90, 0x3C, 0x7F};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double PercentileMs(std::vector<int64_t> ns, double fraction) {
    std::sort(ns.begin(), ns.end());
    return double(ns[std::min(ns.size() - 1, size_t(fraction * double(ns.size())))]) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    App app; // the main event queue's wake-up in this loop

    testsupport::FakeRack rack;
    rack.Deck(1).trackCount = 1;
    std::atomic<int64_t> reachedNs{0};
    std::atomic<int> reached{0};
    rack.Deck(1).onCall = [&](const std::string& call) {
        if (call == "PlayPauseSong") {
            reachedNs = NowNs();
            ++reached;
        }
    };

    DJControllerRegistry registry;
    auto backend = std::make_shared<platform::midi::FakeMidiBackend>();
    const int32_t source = backend->AddSource({0, std::nullopt, "Bench Pad", "Bench Pad In"});
    registry.MIDISupport = std::make_unique<DJControllerMIDISupport>(backend);
    auto pad = std::make_shared<DJControllerMIDI>(registry);
    pad->SetUniqueID("BNCH");
    pad->ControllerName = QStringLiteral("Bench Pad");
    pad->MIDIModel = QStringLiteral("Bench Pad");
    controllertest::AddScript(*pad, "Initialise", {}, {"Initialised = True"});
    controllertest::AddScript(*pad, "ReceiveEvent", controllertest::ReceiveEventParameters(),
                              {"CDPlayer_PlayPauseCDPlayer(1)"});
    pad->AddToDictionaries();
    if (!pad->Initialise() || pad->myMIDIReceiveEventsPort != source) {
        std::fprintf(stderr, "the bench pad did not claim its source\n");
        return 2;
    }

    std::vector<int64_t> queued;
    queued.reserve(kPackets);
    std::thread sender([&] {
        for (int i = 0; i < kPackets; ++i) {
            const int before = reached.load();
            const int64_t start = NowNs();
            backend->Inject(source, kNoteOn);
            while (reached.load() == before)
                std::this_thread::yield();
            queued.push_back(reachedNs.load() - start);
        }
        QMetaObject::invokeMethod(
            &application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    sender.join();

    std::vector<int64_t> direct;
    direct.reserve(kPackets);
    const std::span<const uint8_t> packets[] = {kNoteOn};
    for (int i = 0; i < kPackets; ++i) {
        const int before = reached.load();
        const int64_t start = NowNs();
        registry.MIDISupport->MIDIHardwareControlInputPort->Event_Read(source, packets);
        if (reached.load() == before) {
            std::fprintf(stderr, "a packet did not reach the deck\n");
            return 2;
        }
        direct.push_back(reachedNs.load() - start);
    }

    const double p99 = PercentileMs(queued, 0.99);
    const double median = PercentileMs(queued, 0.5);
    const double directMedian = PercentileMs(direct, 0.5);
    std::printf(
        "packet to deck action, %d packets: median %.3f ms, 99th percentile %.3f ms (budget %.2f ms): "
        "%.3f of the budget\n",
        kPackets, median, p99, kBudgetMs, p99 / kBudgetMs);
    std::printf(
        "handed to the input port on the main thread (baseline): median %.3f ms, 99th percentile %.3f ms; "
        "the thread and the queue add %.3f ms at the median (%.1f x the baseline)\n",
        directMedian, PercentileMs(direct, 0.99), median - directMedian, median / directMedian);
    return p99 <= kBudgetMs ? 0 : 1;
}
