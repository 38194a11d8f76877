/*
 * Checks a real FFT's magnitudes against values known in closed form: a pure sine, and a constant
 * frame seen through a Blackman window. The last test builds transforms on eight threads at once
 * and wants each result equal, to the bit, to one computed beforehand on a single thread.
 */
#include "dsp/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A whole number of cycles puts the sine in a single bin; a fractional one such as 37.3 spreads it
// over many.
std::vector<float> Sine(int size, double cyclesPerFrame) {
    std::vector<float> s(size);
    for (int n = 0; n < size; ++n)
        s[n] = float(std::sin(2.0 * std::numbers::pi * cyclesPerFrame * n / size));
    return s;
}

} // namespace

TEST(RealFft, RefusesSizesThatAreNotPowersOfTwo) {
    for (int size : {0, 1, 3, 1000, -8})
        EXPECT_THROW(dsp::RealFft(size, dsp::WindowType::None), std::invalid_argument) << size;
}

TEST(RealFft, UnwindowedSineLandsInItsBinWithHalfTheSizeAsMagnitude) {
    constexpr int size = 64;
    dsp::RealFft fft(size, dsp::WindowType::None);
    auto frame = Sine(size, 5);
    std::vector<float> mags(size / 2);
    fft.magnitudes(frame.data(), mags.data());
    for (int k = 0; k < size / 2; ++k)
        EXPECT_NEAR(mags[k], k == 5 ? size / 2.0 : 0.0, 1e-3) << k;
}

TEST(RealFft, WindowsBeforeTheTransformAndMayWorkInPlace) {
    constexpr int size = 16;
    std::vector<float> ones(size, 1.0f);
    // The periodic Blackman window sums to 0.42 N; the symmetric one is 0 at both ends.
    dsp::RealFft periodic(size, dsp::WindowType::Blackman);
    periodic.magnitudes(ones.data(), ones.data());
    // A constant frame yields the spectrum of the window itself: its terms 0.42, 0.5 and 0.08 give
    // 0.42 N in bin 0, then half of each cosine term, 0.25 N and 0.04 N.
    EXPECT_NEAR(ones[0], 0.42 * size, 1e-4);
    EXPECT_NEAR(ones[1], 0.25 * size, 1e-4);
    EXPECT_NEAR(ones[2], 0.04 * size, 1e-4);
    EXPECT_NEAR(ones[3], 0.0, 1e-4);

    const auto symmetric = dsp::MakeWindow(dsp::WindowType::BlackmanSymmetric, size);
    EXPECT_NEAR(symmetric[0], 0.0, 1e-6);
    EXPECT_NEAR(symmetric[size - 1], 0.0, 1e-6);
    // Values k and 15 - k mirror each other, so 7 and 8 are the middle pair.
    EXPECT_NEAR(symmetric[7], symmetric[8], 1e-6);
}

TEST(RealFft, ObjectsMadeOnManyThreadsAtOnceGiveTheSameAnswer) {
    constexpr int size = 2048;
    const auto frame = Sine(size, 37.3);
    std::vector<float> expected(size / 2);
    dsp::RealFft(size, dsp::WindowType::Blackman).magnitudes(frame.data(), expected.data());

    std::vector<std::vector<float>> results(8, std::vector<float>(size / 2));
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&frame, &result] {
            for (int round = 0; round < 20; ++round) {
                // Built anew in each round, so that constructors overlap between threads as well
                // as transforms.
                dsp::RealFft fft(size, dsp::WindowType::Blackman);
                fft.magnitudes(frame.data(), result.data());
            }
        });
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}
