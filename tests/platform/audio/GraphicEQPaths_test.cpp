// The graphic EQ renders through the baseline loop or, where the processor has them, through
// AVX2 or AVX-512. They are one filter with one memory: their samples must agree to float
// rounding for any sliders, sample rate, block size and knob movement.
#include "platform/audio/GraphicEQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using platform::GraphicEQ;
using Instructions = GraphicEQ::Instructions;

namespace {

using Sliders = std::vector<float>;

// Blocks of these sizes in turn: single frames, fewer and more frames than there are bands
// (the vector paths fill and drain a pipeline of one frame per band), and long blocks.
constexpr uint32_t kBlocks[] = {1, 2, 7, 9, 10, 11, 64, 256, 1000};

std::vector<float> Noise(size_t samples, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out(samples);
    for (float& sample : out)
        sample = noise(random);
    return out;
}

void Set(GraphicEQ& eq, const Sliders& sliders) {
    for (uint32_t band = 0; band < uint32_t(GraphicEQ::kBandCount); ++band)
        ASSERT_EQ(eq.SetParameter(band, sliders[band]), 0);
}

// Renders interleaved frames in place in blocks of kBlocks' sizes; `move` is called before
// each block with its index, to turn knobs while playing.
template <typename Move>
void Render(GraphicEQ& eq, std::vector<float>& interleaved, Move move) {
    const auto channels = uint32_t(eq.Channels());
    const auto frames = uint32_t(interleaved.size() / channels);
    uint32_t block = 0;
    for (uint32_t start = 0; start < frames; ++block) {
        move(block);
        const uint32_t count = std::min(kBlocks[block % std::size(kBlocks)], frames - start);
        std::vector<float*> planes;
        for (uint32_t c = 0; c < channels; ++c)
            planes.push_back(&interleaved[size_t(start) * channels + c]);
        eq.Process(planes.data(), planes.data(), count, channels);
        start += count;
    }
}

// The largest difference from the baseline's samples over every wider path the processor has.
template <typename Setup>
double WorstDifference(int channels, double rateHz, const std::vector<float>& input, Setup setup) {
    GraphicEQ baseline(channels, rateHz);
    baseline.LimitInstructions(Instructions::Baseline);
    std::vector<float> expected = input;
    Render(baseline, expected, [&](uint32_t block) { setup(baseline, block); });
    double worst = 0.0;
    for (const Instructions widest : {Instructions::Avx2, Instructions::Avx512}) {
        GraphicEQ eq(channels, rateHz);
        eq.LimitInstructions(widest);
        std::vector<float> actual = input;
        Render(eq, actual, [&](uint32_t block) { setup(eq, block); });
        for (size_t i = 0; i < actual.size(); ++i) {
            const double difference = std::abs(double(actual[i]) - double(expected[i]));
            if (!(difference <= worst)) // a NaN counts as the worst
                worst = std::isnan(difference) ? std::numeric_limits<double>::infinity() : difference;
        }
    }
    return worst;
}

} // namespace

TEST(GraphicEQPaths, AgreeForEverySettingRateAndBlockSize) {
    const Sliders table[] = {
        Sliders(10, 0.0f),
        Sliders(10, GraphicEQ::kMaxGainDB),
        Sliders(10, GraphicEQ::kMinGainDB),
        {24, -96, 24, -96, 24, -96, 24, -96, 24, -96},
        {-96, 24, -96, 24, -96, 24, -96, 24, -96, 24},
        {6, 6, 6, 6, -4, -4, -4, 3, 3, 3},
        {-96, -96, -96, -96, 0, 0, 0, 0, 0, 0},
        {-18, -21, -15, 9, -40, 2, 12, -60, 5, -13},
    };
    for (const double rate : {8000.0, 44100.0, 192000.0}) {
        // Three channels: a pair and a lone channel, interleaved.
        const std::vector<float> input = Noise(3 * size_t(rate / 4), 11);
        for (const Sliders& sliders : table) {
            const double worst = WorstDifference(3, rate, input, [&](GraphicEQ& eq, uint32_t block) {
                if (block == 0)
                    Set(eq, sliders);
            });
            // Full-scale noise through boosts of up to +24 dB: a few steps of float rounding.
            EXPECT_LT(worst, 1e-5) << rate << " Hz, sliders from " << sliders[0];
        }
    }
}

TEST(GraphicEQPaths, AgreeWhileKnobsTurn) {
    // A DJ's moves: the bass swept down into a kill and back, the mids boosted and cut, the
    // treble cut in steps; a new setting every block.
    auto turn = [](GraphicEQ& eq, uint32_t block) {
        const float phase = float(block % 120) / 60.0f; // 0..2
        const float bass = phase < 1.0f ? -96.0f * phase : -96.0f * (2.0f - phase);
        for (uint32_t band = 0; band < 4; ++band)
            eq.SetParameter(band, bass);
        for (uint32_t band = 4; band < 7; ++band)
            eq.SetParameter(band, 12.0f * std::sin(0.1f * float(block)));
        for (uint32_t band = 7; band < 10; ++band)
            eq.SetParameter(band, -6.0f * float(block % 5));
    };
    for (const double rate : {44100.0, 192000.0}) {
        std::vector<float> input(2 * size_t(rate / 2));
        for (size_t i = 0; i < input.size() / 2; ++i) {
            const double t = double(i) / rate;
            input[2 * i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 40.0 * t) +
                                 0.3 * std::sin(2.0 * std::numbers::pi * 900.0 * t));
            input[2 * i + 1] = float(0.5 * std::sin(2.0 * std::numbers::pi * 3000.0 * t));
        }
        EXPECT_LT(WorstDifference(2, rate, input, turn), 1e-5) << rate << " Hz";
    }
}

TEST(GraphicEQPaths, LimitingKeepsTheWidestThatTheProcessorHas) {
    GraphicEQ eq(2, 48000.0);
    const Instructions widest = eq.RenderInstructions();
    eq.LimitInstructions(Instructions::Avx512);
    EXPECT_EQ(eq.RenderInstructions(), widest);
    eq.LimitInstructions(Instructions::Baseline);
    EXPECT_EQ(eq.RenderInstructions(), Instructions::Baseline);
    eq.LimitInstructions(Instructions::Avx512);
    EXPECT_EQ(eq.RenderInstructions(), Instructions::Baseline) << "a limit only narrows";
}
