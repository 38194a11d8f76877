// Prints the EQ insert's cost per deck as a ratio to the playback engine's mixing cost of the
// same deck without it, both measured in this run on one core:
//   eq ratio = (render time of 4 decks with an EQ insert on each movie - render time without)
//              / render time without (target <= 1.0).
// A deck is a master movie and its slaved cue movie (the two-movie output modes), each with its
// own insert, rates moving every buffer as a tempo slider does, EQ knobs turned away from flat.
// The same ratio follows with every deck's three knobs turned every 8 buffers (46 ms, as a
// controller's knob sends while the DJ sweeps it), so that each EQ is always gliding to a new
// setting: its filters are designed again every 8 frames for a glide without a click, which
// costs far more than filtering (target <= 30: eight gliding EQs then take under 4 % of one
// core).
// The same figure for decks whose masters keep their pitch (Rubber Band) follows for context.
// Runs with and without EQs alternate (the order reversed every other round); the figure is
// the median of the rounds' ratios with its noise margin: the machine is shared. Exits with 1
// when the ratio misses its target by more than the margin. Build it without sanitizers.
#include "Ambiro/DJInsertCallbacks.h"
#include "Ambiro/DJInsertData.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/DeckMovies.h"
#include "support/DeckRates.h"
#include "support/Medians.h"
#include "support/OneCore.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio = platform::audio;
namespace media = platform::media;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 256; // frames per device buffer
constexpr int kDecks = 4;
constexpr int kRounds = 9;
constexpr double kTarget = 1.0;
constexpr double kFileSeconds = 30;
constexpr int kKnobEvery = 8; // device buffers between knob moves
constexpr double kGlidingTarget = 30;

int32_t Open(const std::string& file, bool preservesPitch) {
    return testsupport::OpenDeckMovie(audio::DeviceRegistry::kVirtualDeviceUniqueID, file, preservesPitch);
}

struct Decks {
    std::vector<int32_t> masters, movies;
    std::vector<std::unique_ptr<Ambiro::DJInsertData>> inserts;

    Decks(const std::string& file, bool mastersKeepPitch) {
        for (int d = 0; d < kDecks; ++d) {
            const int32_t master = Open(file, mastersKeepPitch);
            const int32_t cue = Open(file, false);
            media::SetMovieMasterTimeBase(cue, master);
            media::StartMovie(cue); // its own rate 1: it runs at its master's
            masters.push_back(master);
            movies.insert(movies.end(), {master, cue});
        }
    }
    ~Decks() {
        removeEqs();
        for (const int32_t movie : movies)
            media::DisposeMovie(movie);
    }

    // An EQ on every movie, as the program sets one up after a load, its knobs moved.
    bool addEqs() {
        for (const int32_t movie : movies) {
            auto insert = std::make_unique<Ambiro::DJInsertData>();
            insert->inMovieHandle = movie;
            if (insert->Initialise() != 0 ||
                media::RegisterTrackInsert(movie, 1, Ambiro::DJInsertCallbacks(insert.get())) != 0)
                return false;
            insert->SetBass(6.0f);
            insert->SetMid(-4.0f);
            insert->SetTreble(3.0f);
            inserts.push_back(std::move(insert));
        }
        return true;
    }
    void removeEqs() { inserts.clear(); } // each takes itself out of its track

    // Seconds to render `seconds` of the virtual device in device buffers, each deck from its
    // own place in the track (never its end: the file is longer than any run).
    double render(double seconds) const {
        for (size_t d = 0; d < masters.size(); ++d)
            media::SetMovieTimeValue(masters[d], 44100 * int64_t(d));
        return testsupport::RenderDecks(masters, seconds, kRate, kBuffer);
    }
    // The same with the EQ knobs turned every kKnobEvery buffers, each along its own triangle
    // wave over the knobs' range (-20 to +6 dB).
    double renderTurningKnobs(double seconds) const {
        for (size_t d = 0; d < masters.size(); ++d)
            media::SetMovieTimeValue(masters[d], 44100 * int64_t(d));
        return testsupport::RenderDecks(masters, seconds, kRate, kBuffer, [this](int buffer) {
            if (buffer % kKnobEvery != 0)
                return;
            const int move = buffer / kKnobEvery;
            const auto wave = [move](int period) {
                const int phase = move % period;
                return -20.0f +
                       26.0f * float(phase < period / 2 ? phase : period - phase) / float(period / 2);
            };
            for (const auto& insert : inserts) {
                insert->SetBass(wave(14));
                insert->SetMid(wave(18));
                insert->SetTreble(wave(22));
            }
        });
    }
};

// The EQs' own cost over the mixing's, each round's, its median.
testsupport::Figure EqCost(const std::vector<double>& withEq, const std::vector<double>& plain) {
    testsupport::Figure figure = testsupport::RatioFigure(withEq, plain);
    figure.median -= 1;
    return figure;
}

struct Figures {
    std::vector<double> plain, withEq, turning; // seconds, round by round
    bool failed = false;
    testsupport::Figure ratio() const { return EqCost(withEq, plain); }
    testsupport::Figure turningRatio() const { return EqCost(turning, plain); }
};

Figures Measure(const std::string& file, bool mastersKeepPitch, double seconds) {
    Decks decks(file, mastersKeepPitch);
    decks.render(0.5); // warm-up
    Figures figures;
    const auto withEqs = [&](double (Decks::*render)(double) const) {
        figures.failed = figures.failed || !decks.addEqs();
        const double taken = (decks.*render)(seconds);
        decks.removeEqs();
        return taken;
    };
    const std::vector<std::vector<double>> rendered = testsupport::InTurns(
        kRounds, {[&] { return decks.render(seconds); }, [&] { return withEqs(&Decks::render); },
                  [&] { return withEqs(&Decks::renderTurningKnobs); }});
    figures.plain = rendered[0];
    figures.withEq = rendered[1];
    figures.turning = rendered[2];
    if (figures.failed)
        std::fprintf(stderr, "cannot set up the EQ inserts\n");
    return figures;
}

} // namespace

int main() {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "deck.wav").string();
    testsupport::WriteWav16(file, kRate, 2, testsupport::TestSignal(int(kFileSeconds * kRate), 2, kRate));
    const testsupport::OneCore core;
    const Figures varispeed = Measure(file, false, 8.0);
    const testsupport::Figure ratio = varispeed.ratio();
    std::printf("eq ratio: an EQ insert on each movie of a deck costs the deck's mixing without it times "
                "%s; 4 decks render %.0fx real time without EQs, %.0fx with (medians)\n",
                testsupport::RatioText(ratio, varispeed.plain.size(), kTarget).c_str(),
                8.0 / testsupport::Median(varispeed.plain), 8.0 / testsupport::Median(varispeed.withEq));
    const testsupport::Figure turning = varispeed.turningRatio();
    std::printf("  with the knobs turned every %d buffers: times %s; %.0fx real time\n", kKnobEvery,
                testsupport::RatioText(turning, varispeed.turning.size(), kGlidingTarget).c_str(),
                8.0 / testsupport::Median(varispeed.turning));
    const Figures keepPitch = Measure(file, true, 4.0);
    std::printf("  with the masters' pitch kept: %.3fx; %.0fx real time without EQs, %.0fx with\n",
                keepPitch.ratio().median, 4.0 / testsupport::Median(keepPitch.plain),
                4.0 / testsupport::Median(keepPitch.withEq));
    return !varispeed.failed && ratio.met(kTarget) && turning.met(kGlidingTarget) ? 0 : 1;
}
