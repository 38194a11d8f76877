// Prints two figures of the deck's transport, each against a baseline measured in this run:
//   redraw = the main thread's CPU time while four decks play on the null device in an
//            offscreen test rack, the sound timer moving their time displays and position
//            sliders every 30 ms and Qt painting them, less the same timer ticking over four
//            empty decks, per deck, as a share of one core; then the same with the mixer's six
//            meters drawn every 100 ms at changing levels, as the VU timer drives them
//            (target, displays and meters together: < 1 % a deck); 5 s each, --full: 20 s;
//   start  = from PlayPauseSong on a cued deck to the first 256-frame buffer of the virtual
//            device that carries the track, in buffers, the worst of 50 presses, beside the
//            engine's bare StartMovie measured the same way (target: at most 1 buffer);
//   track menu = building, laying out and tearing down a deck's 1800-item track menu against a
//            plain QMenu of the same texts (target: at most 1.25 times as long).
// Exits with 1 when a figure misses its target. Build it without sanitizers (build/release).
#include "TrackMenuBench.h"
#include "audio/ModOutputs.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "controls/VUCanvas.h"
#include "core/time/Clock.h"
#include "deck/QuendalF.h"
#include "deck/SoundTimer.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "subsystems/Subsystems.h"
#include "support/AudioFixtures.h"
#include "support/DeckMovies.h"
#include "support/TempDir.h"
#include "support/Tones.h"
#include "support/qt/MainThreadCpu.h"
#include "support/qt/TestRack.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace media = platform::media;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 256;
constexpr int kPresses = 50;

void UseOutputMode2(const QString& device) {
    ModOutputs::OutputMode = 2;
    ModOutputs::Mode2StereoOutputDeviceUniqueID = device;
    ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
}

// Gives the deck the movie as a finished load leaves it, with a one-entry list.
void Load(TestRack& rack, int deck, int32_t movie) {
    AMB_Base& env = *ModAmbiro::Ambiro;
    env.ConvertMovieHandlesToMovies(deck, movie, 0);
    env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
    env.PostLoadInitialisation(deck);
    env.SetChannelOutput(deck);
    env.SetChannelGain(deck);
    env.SetChannelVolume(deck);
    rack.Deck(deck).CueSong();
}

// Gives the six meters the levels of VU timer tick `tick`: each swings at its own pace over
// the whole scale and past it, so the bar, the marker and the held peak all move.
void DriveMeters(TestRack& rack, int tick) {
    const std::pair<const char*, int> meters[] = {{"ChannelVU", 1},
                                                  {"ChannelVU", 2},
                                                  {"ChannelVU", 3},
                                                  {"ChannelVU", 4},
                                                  {"MasterVULeft", ControlRegistry::kNoIndex},
                                                  {"MasterVURight", ControlRegistry::kNoIndex}};
    int n = 0;
    for (const auto& [name, index] : meters) {
        const double swing = std::sin(tick * (0.3 + 0.1 * n) + n);
        rack.Control<VUCanvas>(QString::fromLatin1(name), index).VUScale(int(140 + 140 * swing));
        ++n;
    }
}

bool Redraw(const std::string& file, double seconds) {
    UseOutputMode2(QString::fromLatin1(platform::audio::DeviceRegistry::kNullDeviceUniqueID.data()));
    TestRack rack;
    rack.Window().show();
    ModAmbiro::InitialiseAmbiro(true);
    auto& timer = rack.Control<SoundTimer>(QStringLiteral("CDSoundTimer"));

    timer.Start(); // over four empty decks
    const double empty = testsupport::MainThreadCpuWhileRunning(seconds);
    timer.Stop();

    for (int deck = 1; deck <= 4; ++deck) {
        Load(rack, deck,
             testsupport::OpenDeckMovie(platform::audio::DeviceRegistry::kNullDeviceUniqueID, file, false));
        rack.Deck(deck).PlayPauseSong();
    }
    const double playing = testsupport::MainThreadCpuWhileRunning(seconds);

    QTimer vuTimer;
    int tick = 0;
    QObject::connect(&vuTimer, &QTimer::timeout, [&] { DriveMeters(rack, tick++); });
    vuTimer.start(100);
    const double metering = testsupport::MainThreadCpuWhileRunning(seconds);
    vuTimer.stop();
    for (int deck = 1; deck <= 4; ++deck)
        rack.Deck(deck).EmptyCDPlayer();
    ModAmbiro::Ambiro.reset();

    const double share = (playing - empty) / seconds / 4;
    const double withMeters = (metering - empty) / seconds / 4;
    std::printf("redraw: main thread %.4f s of CPU in %.0f s with four playing decks, %.4f s with four empty "
                "ones: %.3f %% of a core a deck\n",
                playing, seconds, empty, share * 100);
    std::printf("redraw and meters: %.4f s with four playing decks and six meters updated every 100 ms: "
                "%.3f %% of a core a deck, the meters %.3f %% (target, displays and meters: < 1 %%)\n",
                metering, withMeters * 100, (withMeters - share) * 100);
    return withMeters < 0.01;
}

// Buffers rendered from `start` until one carries sound on channel 0.
int BuffersUntilSound(VirtualDeviceMovies& device, const std::function<void()>& start) {
    start();
    for (int buffers = 1; buffers <= 100; ++buffers) {
        const auto rendered = device.Render(kBuffer);
        if (std::any_of(rendered[0].begin(), rendered[0].end(), [](float s) { return std::abs(s) > 1e-4f; }))
            return buffers;
    }
    return 100;
}

bool Start() {
    VirtualDeviceMovies device(2);
    UseOutputMode2(QStringLiteral("quendal.virtual"));
    TestRack rack;
    ModAmbiro::InitialiseAmbiro(true);
    Load(rack, 1, device.StoppedMovie({440}, 10, false, 0.5));
    const int32_t bare = device.StoppedMovie({440}, 10, false, 0.5);
    QuendalF& deck = rack.Deck(1);
    deck.props.LastCueLocation = 1.0;
    int worstDeck = 0, worstBare = 0;
    for (int press = 0; press < kPresses; ++press) {
        deck.CueSong();
        worstDeck = std::max(worstDeck, BuffersUntilSound(device, [&] { deck.PlayPauseSong(); }));
        deck.CueSong();

        int32_t scale = 0;
        media::GetMovieTimeScale(bare, &scale);
        media::SetMovieTimeValue(bare, scale); // 1 s, as the deck's cue point
        media::PrerollMovie(bare, scale, 0x10000);
        worstBare = std::max(worstBare, BuffersUntilSound(device, [&] { media::StartMovie(bare); }));
        media::StopMovie(bare);
        device.Render(kBuffer); // the bare movie's tail
    }
    deck.EmptyCDPlayer();
    ModAmbiro::Ambiro.reset();
    std::printf(
        "start: the first buffer that carries the track, worst of %d presses: %d buffer(s) of %d frames "
        "after PlayPauseSong, %d after the bare StartMovie (target <= 1)\n",
        kPresses, worstDeck, kBuffer, worstBare);
    return worstDeck <= 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    ModGraphicsLoader().LoadAllGraphics();
    testsupport::TempDir folder;
    const std::string file = (folder.path() / "tone.wav").string();
    testsupport::WriteToneWav(file, kRate, {440}, 30, 0.5);
    bool ok = Start();
    ok = Redraw(file, full ? 20 : 5) && ok;
    ok = TrackMenuAgainstPlainMenu() && ok;
    return ok ? 0 : 1;
}
