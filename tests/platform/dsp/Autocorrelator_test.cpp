/*
 * Checks a worked signal against its autocorrelation, both into a second buffer and in place, and
 * checks that lengths 12 and 1 are refused.
 */
#include "dsp/Autocorrelator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(Autocorrelator, GivesTheLinearAutocorrelationOfZeroPaddedValues) {
    // Values 1, 2, 3 padded to 8: r = 14, 8, 3, 0 ... scaled by the length.
    constexpr int length = 8;
    dsp::Autocorrelator ac(length);
    std::vector<float> signal = {1, 2, 3, 0, 0, 0, 0, 0};
    std::vector<float> r(length);
    ac.compute(signal.data(), r.data());
    // The result is circular, so lags 6 and 7 mirror lags 2 and 1. Lag 1 is 1*2 + 2*3 = 8, which
    // comes out as 64.
    const float expected[length] = {14, 8, 3, 0, 0, 0, 3, 8};
    for (int lag = 0; lag < length; ++lag)
        EXPECT_NEAR(r[lag], expected[lag] * length, 1e-3) << lag;

    // In place, and again with the same result.
    ac.compute(signal.data(), signal.data());
    EXPECT_EQ(signal, r);
}

TEST(Autocorrelator, RefusesLengthsThatAreNotPowersOfTwo) {
    EXPECT_THROW(dsp::Autocorrelator(12), std::invalid_argument);
    EXPECT_THROW(dsp::Autocorrelator(1), std::invalid_argument);
}
