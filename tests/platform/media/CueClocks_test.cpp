// Output mode 3 as two real cards play it: a deck on one card, its cue on another whose clock
// runs a few hundred parts per million fast or slow, each card rendering when its own clock
// comes to its next period. Through a start and a DJ's tempo moves every 20 ms block of both
// cards holds the file's tones whole, at the deck's pitch within 0.1 % (pitch lock on) or at its
// tempo's (pitch lock off, away from its own moves), and the cue ends on its deck's time.
#include "media/EditList.h"
#include "media/MoviePlayer.h"
#include "media/PcmBuffer.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"
#include "support/ToneBlocks.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace media = platform::media;
using platform::audio::DeviceMixer;
using platform::audio::OpenDevice;

namespace {
namespace cueclocks { // its own names in a unity batch

constexpr double kCardRate = 44100;
constexpr int32_t kPeriod = 256;
constexpr double kTonesHz[] = {1000, 1250}; // left, right
constexpr double kStartSeconds = 1.0;       // where in the file the deck starts
constexpr double kPlaySeconds = 14.0;
constexpr double kPitchTolerance = 0.001;
// Rubber Band's window builds up over its first 40 ms after a start.
constexpr double kStretchEdgeSeconds = 0.040;
// With pitch lock off the pitch moves with the deck's tempo: blocks this near a move are not judged.
constexpr double kMoveSeconds = 0.1;
// Where the cue may be against its deck's time at the end: a period of either card either way.
constexpr double kMaxOffsetSeconds = 0.006;

struct Step {
    double seconds; // from the start of the play
    double rate;
};

// Bends of 0.8 s up and down from normal speed, the tempo held up in steps, bends there, the
// tempo held down through normal speed, a bend there, the 0 key, and bends at 0.
std::vector<Step> DjMoves() {
    std::vector<Step> steps = {{0.0, 1.0}, {1.5, 1.03}, {2.3, 1.0}, {3.0, 0.97}, {3.8, 1.0}};
    for (int i = 1; i <= 4; ++i)
        steps.push_back({4.4 + 0.1 * i, 1.0 + 0.005 * i});
    steps.insert(steps.end(), {{5.2, 1.05}, {6.0, 1.02}});
    for (int i = 1; i <= 8; ++i)
        steps.push_back({6.5 + 0.1 * i, 1.02 - 0.005 * i});
    steps.insert(
        steps.end(),
        {{8.0, 1.01}, {8.8, 0.98}, {9.4, 1.0}, {10.2, 1.03}, {11.0, 1.0}, {11.8, 0.97}, {12.6, 1.0}});
    return steps;
}

double RateAt(const std::vector<Step>& steps, double seconds) {
    double rate = 0;
    for (const Step& step : steps)
        if (step.seconds <= seconds)
            rate = step.rate;
    return rate;
}

// Whether the deck's rate moved within kMoveSeconds of [from, to] (seconds of the play).
bool NearAMove(const std::vector<Step>& steps, double from, double to) {
    return std::any_of(steps.begin() + 1, steps.end(), [&](const Step& step) {
        return step.seconds > from - kMoveSeconds && step.seconds < to + kMoveSeconds;
    });
}

std::shared_ptr<const media::EditList> TwoTones(double fileRate) {
    const auto frames = int32_t((kStartSeconds + kPlaySeconds * 1.1) * fileRate);
    std::vector<std::vector<float>> planes(2, std::vector<float>(size_t(frames)));
    for (size_t c = 0; c < 2; ++c)
        for (int32_t n = 0; n < frames; ++n)
            planes[c][size_t(n)] = 0.5f * float(std::sin(2 * M_PI * kTonesHz[c] * n / fileRate));
    const auto pcm = std::make_shared<const media::PcmBuffer>(fileRate, planes);
    return std::make_shared<const media::EditList>(
        std::vector<media::Segment>{media::Segment{frames, pcm, 0}});
}

// A card: renders `request` frames at once whenever its clock, `ppm` off, reaches them, from
// `firstSeconds` of true time on.
struct Card {
    Card(int32_t id, double ppm, int32_t request, double firstSeconds)
        : open(std::make_shared<OpenDevice>(id, std::make_unique<DeviceMixer>(2, kCardRate))),
          trueRate(kCardRate * (1 + ppm * 1e-6)), request(request), firstSeconds(firstSeconds) {}
    double nextSeconds() const { return firstSeconds + double(frames) / trueRate; }

    std::shared_ptr<OpenDevice> open;
    double trueRate; // its frames per second of true time
    int32_t request; // frames it asks for at once
    double firstSeconds;
    int64_t frames = 0;
    std::vector<float> heard[2];
};

struct Case {
    const char* name;
    bool pitchLock;
    double cueClockPpm;
    int32_t deckRequest; // a card's period, or a sound server's burst
    // How long before the deck's card the cue's card asks for its periods: the cue's card's first
    // pass after a start may come before the deck's has played any of it.
    double cueLeadSeconds;
    double fileRate;
};

TEST(CueClocks, ACueOnACardOfAnotherClockHoldsItsDecksPitchWholeThroughAStartAndTheMoves) {
    const Case cases[] = {
        {"pitch lock on, cue card fast", true, 300, kPeriod, 0.0, 44100},
        {"pitch lock on, cue card slow, deck card in bursts", true, -300, 4 * kPeriod, 0.002, 48000},
        {"pitch lock off, cue card fast, deck card in bursts", false, 300, 4 * kPeriod, 0.0, 44100},
        {"pitch lock off, cue card slow and ahead", false, -300, kPeriod, 0.004, 48000},
    };
    const std::vector<Step> steps = DjMoves();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edits = TwoTones(c.fileRate);
        Card deckCard(1 << 29, 0, c.deckRequest, 0),
            cueCard((1 << 29) + 1, c.cueClockPpm, kPeriod, -c.cueLeadSeconds);
        const auto deck = std::make_shared<media::MoviePlayer>(deckCard.open, c.pitchLock);
        const auto cue = std::make_shared<media::MoviePlayer>(cueCard.open, c.pitchLock);
        for (const auto& player : {deck, cue})
            player->setSound(edits, 2, c.fileRate);
        ASSERT_EQ(cue->setMaster(deck), 0);
        cue->setRate(1.0);
        deck->seek(kStartSeconds * c.fileRate);
        // The deck starts a little after both cards' periods began, as a key press does.
        const double startSeconds = 0.0131;
        size_t next = 0;
        std::vector<float> left(size_t(std::max(c.deckRequest, kPeriod))), right(left.size());
        float* planes[] = {left.data(), right.data()};
        while (std::min(deckCard.nextSeconds(), cueCard.nextSeconds()) < startSeconds + kPlaySeconds) {
            Card& card = deckCard.nextSeconds() <= cueCard.nextSeconds() ? deckCard : cueCard;
            for (; next < steps.size() && startSeconds + steps[next].seconds <= card.nextSeconds(); ++next)
                deck->setRate(steps[next].rate);
            card.open->mixer().render(planes, card.request);
            card.frames += card.request;
            card.heard[0].insert(card.heard[0].end(), left.begin(), left.begin() + card.request);
            card.heard[1].insert(card.heard[1].end(), right.begin(), right.begin() + card.request);
        }
        // At the end both play at normal speed: where the deck is at the end of the cue card's
        // last period (each card's frames play at its clock's pace), against where the cue is.
        const double deckSeconds =
            deck->positionFrames() / c.fileRate - (deckCard.nextSeconds() - cueCard.nextSeconds());
        EXPECT_NEAR(cue->positionFrames() / c.fileRate, deckSeconds, kMaxOffsetSeconds) << "the cue's offset";

        for (Card* card : {&deckCard, &cueCard}) {
            SCOPED_TRACE(card == &deckCard ? "the deck's card" : "the cue's card");
            const auto& played = card->heard[0];
            const auto sound = size_t(
                std::find_if(played.begin(), played.end(), [](float x) { return x != 0; }) - played.begin());
            ASSERT_LT(sound, played.size());
            const auto from = sound + size_t(kStretchEdgeSeconds * kCardRate);
            for (size_t channel = 0; channel < 2; ++channel) {
                int offPitch = 0, damaged = 0, judged = 0;
                std::string firstFault;
                const auto& signal = card->heard[channel];
                const auto block = size_t(testsupport::kToneBlockSeconds * kCardRate);
                for (size_t first = from; first + block <= signal.size(); first += block / 2) {
                    const double at = card->firstSeconds + double(first) / card->trueRate - startSeconds;
                    if (!c.pitchLock && NearAMove(steps, at, at + testsupport::kToneBlockSeconds))
                        continue;
                    ++judged;
                    const double wanted = kTonesHz[channel] * (c.pitchLock ? 1.0 : RateAt(steps, at));
                    const auto heard = testsupport::PitchedBlockAt(signal, int(kCardRate), wanted, first);
                    const bool off = std::abs(heard.hz / wanted - 1) > kPitchTolerance;
                    const bool broken = heard.residue > testsupport::kToneBlockResidue;
                    offPitch += off;
                    damaged += broken;
                    if ((off || broken) && firstFault.empty())
                        firstFault = "first at " + std::to_string(at) + " s: " + std::to_string(heard.hz) +
                                     " Hz, residue " + std::to_string(heard.residue);
                }
                EXPECT_EQ(offPitch, 0)
                    << "channel " << channel << ", of " << judged << " blocks; " << firstFault;
                EXPECT_EQ(damaged, 0)
                    << "channel " << channel << ", of " << judged << " blocks; " << firstFault;
            }
        }
        ASSERT_EQ(cue->setMaster(nullptr), 0);
        cue->shutDown();
        deck->shutDown();
    }
}

} // namespace cueclocks
} // namespace
