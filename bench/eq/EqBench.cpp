// Prints the EQ insert's cost per deck as a ratio to the same ten filters run as a textbook
// cascade, both measured in this run on one core:
//   eq ratio = (render time of 4 decks with an EQ insert on each movie - render time without)
//              / time of a textbook cascade filtering as many frames (target <= 0.5).
// A deck is a master movie and its slaved cue movie (the two-movie output modes), each with its
// own insert, rates moving every buffer as a tempo slider does, EQ knobs turned away from flat.
// The textbook cascade is the baseline doing the same work: ten peaking sections per channel in
// double precision, transposed direct form II, one section after the other for each sample and
// one channel after the other, in buffers of the device's size, a filter state per movie. The
// insert runs two channels at once and, with AVX2 or AVX-512, every section at once (a
// wavefront through the chain), so it must cost at most half the textbook's time, its glide,
// its plumbing in the deck and its denormal guard included. The EQ's cost is also printed
// against the deck's mixing without it, for scale and with no target: the varispeed mixing is
// a few multiply-adds a frame, hundreds of times real time, and ten filters of two channels
// cost about as much whatever their code (about 4 ns a stereo frame with AVX-512, for the
// twenty sections' hundred multiply-adds).
// The same mixing ratio follows with every deck's three knobs turned every 8 buffers (46 ms, as
// a controller's knob sends while the DJ sweeps it), so that each EQ is always gliding to a new
// setting: its filters are designed again every 8 frames for a glide without a click, which
// costs far more than filtering (target <= 30: eight gliding EQs then take under 4 % of one
// core).
// The same figure for decks whose masters keep their pitch (Rubber Band) follows for context.
// Runs alternate (the order reversed every other round); each figure is the median of the
// rounds' ratios with its noise margin: the machine is shared. Exits with 1 when a ratio misses
// its target by more than the margin. Build it without sanitizers.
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
#include <array>
#include <cmath>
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
constexpr double kTarget = 0.5;
constexpr double kFileSeconds = 30;
constexpr int kKnobEvery = 8; // device buffers between knob moves
constexpr double kGlidingTarget = 30;
constexpr int kBands = 10;
constexpr int kChannels = 2;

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

// The baseline: the ten sections as a textbook writes them, one movie's worth of state each.
class TextbookCascades {
public:
    explicit TextbookCascades(int movies) : states_(size_t(movies)) {
        // Peaking sections an octave wide at the graphic EQ's centres, with the knobs' gains.
        constexpr std::array<double, kBands> kCentresHz = {31.25, 62.5, 125,  250,  500,
                                                           1000,  2000, 4000, 8000, 16000};
        for (int k = 0; k < kBands; ++k) {
            const double gainDB = k < 4 ? 6.0 : k < 7 ? -4.0 : 3.0;
            const double amplitude = std::pow(10.0, gainDB / 40.0);
            const double w = 2.0 * M_PI * kCentresHz[size_t(k)] / kRate;
            const double alpha = std::sin(w) / (2.0 * std::sqrt(2.0));
            const double a0 = 1.0 + alpha / amplitude;
            sections_[size_t(k)] = {(1.0 + alpha * amplitude) / a0, -2.0 * std::cos(w) / a0,
                                    (1.0 - alpha * amplitude) / a0, -2.0 * std::cos(w) / a0,
                                    (1.0 - alpha / amplitude) / a0};
        }
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kBuffer; ++i)
                input_[size_t(c)][size_t(i)] = float(0.5 * std::sin(0.05 * i + c));
    }

    // Seconds to filter `seconds` of every movie, buffer by buffer.
    double render(double seconds) {
        const int buffers = int(seconds * kRate / kBuffer);
        return testsupport::WallSeconds([&] {
            for (int b = 0; b < buffers; ++b)
                for (State& state : states_)
                    for (int c = 0; c < kChannels; ++c)
                        filter(state[size_t(c)], input_[size_t(c)], output_[size_t(c)]);
        });
    }
    float last() const { return output_[0][kBuffer - 1]; } // keeps the work from being dropped

private:
    struct Section {
        double b0, b1, b2, a1, a2;
    };
    using ChannelState = std::array<double, 2 * kBands>;
    using State = std::array<ChannelState, kChannels>;

    void filter(ChannelState& s, const std::array<float, kBuffer>& in,
                std::array<float, kBuffer>& out) const {
        for (int i = 0; i < kBuffer; ++i) {
            double x = in[size_t(i)];
            for (int k = 0; k < kBands; ++k) {
                const Section& f = sections_[size_t(k)];
                const double y = f.b0 * x + s[size_t(2 * k)];
                s[size_t(2 * k)] = f.b1 * x - f.a1 * y + s[size_t(2 * k + 1)];
                s[size_t(2 * k + 1)] = f.b2 * x - f.a2 * y;
                x = y;
            }
            out[size_t(i)] = float(x);
        }
    }

    std::array<Section, kBands> sections_{};
    std::vector<State> states_;
    std::array<std::array<float, kBuffer>, kChannels> input_{}, output_{};
};

// The EQs' own cost over the mixing's, each round's, its median.
testsupport::Figure EqCost(const std::vector<double>& withEq, const std::vector<double>& plain) {
    testsupport::Figure figure = testsupport::RatioFigure(withEq, plain);
    figure.median -= 1;
    return figure;
}

struct Figures {
    std::vector<double> plain, withEq, turning, textbook; // seconds, round by round
    bool failed = false;
    testsupport::Figure ratio() const { return EqCost(withEq, plain); }
    testsupport::Figure turningRatio() const { return EqCost(turning, plain); }
    // The EQs' own cost over the textbook cascades', each round's, its median.
    testsupport::Figure textbookRatio() const {
        std::vector<double> eqOnly;
        for (size_t round = 0; round < withEq.size(); ++round)
            eqOnly.push_back(withEq[round] - plain[round]);
        return testsupport::RatioFigure(eqOnly, textbook);
    }
};

Figures Measure(const std::string& file, bool mastersKeepPitch, double seconds) {
    Decks decks(file, mastersKeepPitch);
    decks.render(0.5); // warm-up
    TextbookCascades textbook(int(decks.movies.size()));
    Figures figures;
    const auto withEqs = [&](double (Decks::*render)(double) const) {
        figures.failed = figures.failed || !decks.addEqs();
        const double taken = (decks.*render)(seconds);
        decks.removeEqs();
        return taken;
    };
    const std::vector<std::vector<double>> rendered = testsupport::InTurns(
        kRounds,
        {[&] { return decks.render(seconds); }, [&] { return withEqs(&Decks::render); },
         [&] { return withEqs(&Decks::renderTurningKnobs); }, [&] { return textbook.render(seconds); }});
    figures.plain = rendered[0];
    figures.withEq = rendered[1];
    figures.turning = rendered[2];
    figures.textbook = rendered[3];
    if (std::isnan(textbook.last()))
        figures.failed = true;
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
    const testsupport::Figure ratio = varispeed.textbookRatio();
    std::printf(
        "eq ratio: an EQ insert on each movie of a deck costs the same ten filters as a textbook cascade "
        "times %s\n",
        testsupport::RatioText(ratio, varispeed.plain.size(), kTarget).c_str());
    std::printf("  against the deck's mixing without it: %.3fx; 4 decks render %.0fx real time without EQs, "
                "%.0fx with (medians)\n",
                varispeed.ratio().median, 8.0 / testsupport::Median(varispeed.plain),
                8.0 / testsupport::Median(varispeed.withEq));
    const testsupport::Figure turning = varispeed.turningRatio();
    std::printf("  with the knobs turned every %d buffers: the deck's mixing times %s; %.0fx real time\n",
                kKnobEvery, testsupport::RatioText(turning, varispeed.turning.size(), kGlidingTarget).c_str(),
                8.0 / testsupport::Median(varispeed.turning));
    const Figures keepPitch = Measure(file, true, 4.0);
    std::printf("  with the masters' pitch kept: %.3fx; %.0fx real time without EQs, %.0fx with\n",
                keepPitch.ratio().median, 4.0 / testsupport::Median(keepPitch.plain),
                4.0 / testsupport::Median(keepPitch.withEq));
    return !varispeed.failed && ratio.met(kTarget) && turning.met(kGlidingTarget) ? 0 : 1;
}
