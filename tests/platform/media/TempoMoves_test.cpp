// A DJ's tempo moves on a pitch-kept movie, as a deck makes them: every 20 ms block holds the
// file's tone, deep or middle, as the tempo leaves normal speed, crosses it, comes back to it and
// stays there, and where a bend jumps it.
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/RubberBandTimeStretcher.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"
#include "support/ToneBlocks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace media = platform::media;
using namespace playbacktest;
using platform::audio::DeviceMixer;
using platform::audio::OpenDevice;

namespace {
namespace tempomoves { // its own names in a unity batch

constexpr int32_t kBuffer = 256;
constexpr double kSeconds = 2.0; // played of each move
// Tones that no 20 ms block holds a whole number of periods of: a bass and a middle one.
constexpr double kTonesHz[] = {61.3, 441.7};
// Rubber Band's window builds up over its first 40 ms after a start.
constexpr double kStretchEdgeSeconds = 0.040;

struct Step {
    double seconds; // from the start of the play
    double rate;
};

struct Move {
    const char* name;
    std::vector<Step> steps; // the first at 0 s
};

std::vector<Step> HeldDownThroughNormalSpeed() {
    std::vector<Step> steps;
    for (int i = 0; i <= 20; ++i) // 1.02 to 0.98 in steps of 0.2 %, one each 50 ms
        steps.push_back({0.2 + 0.05 * i, 1.02 - 0.002 * i});
    steps.insert(steps.begin(), {0.0, 1.02});
    return steps;
}

TEST(TempoMoves, EveryBlockOfAPitchKeptMovieHoldsItsTonesWhileTheTempoMoves) {
    const Move moves[] = {
        {"a bend up from normal speed and its release", {{0.0, 1.0}, {0.5, 1.03}, {1.2, 1.0}}},
        {"a bend down from normal speed and its release", {{0.0, 1.0}, {0.5, 0.97}, {1.2, 1.0}}},
        {"the tempo held down through normal speed", HeldDownThroughNormalSpeed()},
        {"a jump across normal speed", {{0.0, 1.02}, {0.6, 0.98}}},
        {"back to exactly normal speed, and held there", {{0.0, 0.98}, {0.4, 1.0}}},
    };
    // The pitch-lock qualities: low and medium take the finer engine's short window, high its
    // standard one.
    for (const double hz : kTonesHz) {
        const auto file = ToneFile("tempo-moves-" + std::to_string(int(hz)) + ".wav", {hz}, 6);
        for (const uint32_t quality : {media::kRenderQualityLow, media::kRenderQualityHigh})
            for (const Move& move : moves) {
                SCOPED_TRACE(testing::Message() << move.name << ", " << hz << " Hz, quality " << quality);
                Movie movie(file, true);
                ASSERT_EQ(media::SetMovieRenderQuality(movie, quality), 0);
                media::SetMovieTimeScale(movie, kRate);
                media::SetMovieTimeValue(movie, kRate);
                std::vector<float> out;
                size_t next = 0;
                for (int32_t done = 0; done < int32_t(kSeconds * kRate); done += kBuffer) {
                    for (; next < move.steps.size() && move.steps[next].seconds * kRate <= done; ++next)
                        media::SetMovieRate(movie, int32_t(std::lround(move.steps[next].rate * 65536)));
                    const auto buffer = RenderInBuffers(kBuffer, kBuffer, 1);
                    out.insert(out.end(), buffer[0].begin(), buffer[0].end());
                }
                const auto j = testsupport::JudgeTone(out, kRate, hz, kStretchEdgeSeconds);
                EXPECT_EQ(j.damagedBlocks, 0) << j.firstDamage << "; worst residue " << j.worstResidue
                                              << " in " << j.blocks << " blocks";
                EXPECT_EQ(j.silentRuns, 0) << j.firstDamage;
            }
    }
}

TEST(TempoMoves, ACueSlavedToItsDeckOnAnotherCardMovesWithItWhole) {
    // Output mode 3: the deck on one card, its cue on another, where the cue plays an engine of
    // its own. A bend from normal speed and a jump across it reach the cue whole too. (Devices
    // no clock paces: the stretchers work their chunks inline.)
    constexpr double kHz = 441.7;
    const auto frames = int32_t(6 * kRate);
    std::vector<float> tone(static_cast<size_t>(frames));
    for (int32_t n = 0; n < frames; ++n)
        tone[size_t(n)] = 0.5f * float(std::sin(2 * M_PI * kHz * n / kRate));
    const auto pcm = std::make_shared<const media::PcmBuffer>(kRate, std::vector<std::vector<float>>{tone});
    const auto edits =
        std::make_shared<const media::EditList>(std::vector<media::Segment>{media::Segment{frames, pcm, 0}});
    const std::shared_ptr<OpenDevice> cards[] = {
        std::make_shared<OpenDevice>(9001, std::make_unique<DeviceMixer>(1, kRate)),
        std::make_shared<OpenDevice>(9002, std::make_unique<DeviceMixer>(1, kRate))};
    const auto deck = std::make_shared<media::MoviePlayer>(cards[0], true);
    const auto cue = std::make_shared<media::MoviePlayer>(cards[1], true);
    for (const auto& player : {deck, cue}) {
        player->setSound(edits, 1, kRate);
        player->setQuality(media::kRenderQualityLow);
    }
    ASSERT_EQ(cue->setMaster(deck), 0);
    cue->setRate(1.0);
    deck->seek(kRate);
    const Step steps[] = {{0.0, 1.0}, {0.5, 1.03}, {1.0, 1.0}, {1.5, 1.02}, {2.0, 0.98}};
    std::vector<float> heard[2];
    std::vector<float> buffer(kBuffer);
    float* planes[] = {buffer.data()};
    size_t next = 0;
    for (int32_t done = 0; done < int32_t(2.6 * kRate); done += kBuffer) {
        for (; next < std::size(steps) && steps[next].seconds * kRate <= done; ++next)
            deck->setRate(steps[next].rate);
        for (size_t card = 0; card < 2; ++card) {
            cards[card]->mixer().render(planes, kBuffer);
            heard[card].insert(heard[card].end(), buffer.begin(), buffer.end());
        }
    }
    for (size_t card = 0; card < 2; ++card) {
        SCOPED_TRACE(card == 0 ? "the deck's card" : "the cue's card");
        const auto j = testsupport::JudgeTone(heard[card], kRate, kHz, kStretchEdgeSeconds);
        EXPECT_EQ(j.damagedBlocks, 0)
            << j.firstDamage << "; worst residue " << j.worstResidue << " in " << j.blocks << " blocks";
        EXPECT_EQ(j.silentRuns, 0) << j.firstDamage;
    }
    ASSERT_EQ(cue->setMaster(nullptr), 0);
    cue->shutDown();
    deck->shutDown();
}

TEST(TempoMoves, ASeekWhileAChangeWaitsForItsPlaceIsStillPrimedOffTheAudioThread) {
    // A cue pressed just after the tempo crossed normal speed (whose stretcher waits to take
    // over a little ahead): the seek's start is primed on the calling thread all the same, not
    // in a pass, where it would cost the pass a burst of chunks.
    const auto file = ToneFile("tempo-moves-seek.wav", {441.7}, 6);
    Movie movie(file, true);
    ASSERT_EQ(media::SetMovieRenderQuality(movie, media::kRenderQualityLow), 0);
    media::SetMovieTimeScale(movie, kRate);
    media::SetMovieTimeValue(movie, kRate);
    media::SetMovieRate(movie, int32_t(1.02 * 65536));
    RenderInBuffers(20 * kBuffer, kBuffer, 1);
    const uint64_t before = media::RubberBandTimeStretcher::PrimedInPasses();
    media::SetMovieRate(movie, int32_t(0.98 * 65536)); // across normal speed: a change primed ahead
    media::SetMovieTimeValue(movie, 3 * kRate);
    RenderInBuffers(40 * kBuffer, kBuffer, 1);
    EXPECT_EQ(media::RubberBandTimeStretcher::PrimedInPasses() - before, 0u);
    EXPECT_NEAR(Seconds(movie), 3.0 + 40.0 * kBuffer * 0.98 / kRate, 0.002) << "the seek was taken";
}

} // namespace tempomoves
} // namespace
