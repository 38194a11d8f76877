#include "dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The operations written plainly, one value at a time, in the order the SIMD versions
// promise: eight partial sums filled round-robin, then combined in lane order.
float PlainSum(const std::vector<float>& x) {
    float lanes[8] = {};
    const std::size_t whole = x.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; ++i)
        lanes[i % 8] += x[i];
    for (std::size_t i = whole; i < x.size(); ++i)
        lanes[i - whole] += x[i];
    float sum = 0.0f;
    for (float lane : lanes)
        sum += lane;
    return sum;
}

float PlainRiseSum(const std::vector<float>& older, const std::vector<float>& previous,
                   const std::vector<float>& current) {
    const int n = int(older.size());
    auto larger = [](float p, float q) { return p < q ? q : p; };
    std::vector<float> rises(n);
    for (int k = 0; k < n; ++k) {
        float r = older[k];
        if (k > 0)
            r = larger(older[k - 1], r);
        if (k + 1 < n)
            r = larger(r, older[k + 1]);
        const float a = previous[k], b = current[k];
        rises[k] = (a < b ? a : b) > r ? (a < b ? b : a) - r : 0.0f;
    }
    return PlainSum(rises);
}

// Values on a coarse grid, so that ties between neighbours and frames occur often.
std::vector<float> Spectrum(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> level(0, 6);
    std::vector<float> x(n);
    for (float& v : x)
        v = float(level(random)) * 0.37f + 0.001f * float(level(random));
    return x;
}

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

} // namespace

TEST(VectorOps, MatchThePlainLoopsBitForBitAtEveryLengthAroundTheBlockSize) {
    std::mt19937 random(7);
    for (int n : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 1024, 1027}) {
        for (int trial = 0; trial < 20; ++trial) {
            const auto older = Spectrum(random, n), previous = Spectrum(random, n),
                       current = Spectrum(random, n);
            EXPECT_EQ(Bits(dsp::RiseSum(older.data(), previous.data(), current.data(), n)),
                      Bits(PlainRiseSum(older, previous, current)))
                << "n = " << n;
            EXPECT_EQ(Bits(dsp::Sum(older.data(), n)), Bits(PlainSum(older))) << "n = " << n;
            float largest = 1.0f;
            for (float v : current)
                largest = largest < v ? v : largest;
            EXPECT_EQ(dsp::Max(current.data(), n, 1.0f), largest) << "n = " << n;
        }
    }
}

TEST(VectorOps, RiseCountsOnlyBinsThatBothFramesLiftAboveTheirOlderNeighbours) {
    // Bin 1 rises in both frames above its neighbourhood (max 2): adds max(5, 4) - 2 = 3.
    // Bin 3 rises in one frame only and bin 0 sits under its neighbour bin 1: they add nothing.
    const float older[] = {1.0f, 2.0f, 0.0f, 1.0f};
    const float previous[] = {1.5f, 5.0f, 0.0f, 9.0f};
    const float current[] = {1.5f, 4.0f, 0.0f, 0.5f};
    EXPECT_EQ(dsp::RiseSum(older, previous, current, 4), 3.0f);
}
