#pragma once
// Benchmarks on a shared machine: each side of a comparison run several times, the sides in
// turns (the order reversed every other round, so that neither side always runs warm after
// the other), and a verdict on the medians with a stated noise margin. The best of several
// runs flatters whichever side had the luckiest moment; a median does not, and the margin
// says how far apart two medians must be before the difference is more than the machine's
// noise.
#include "support/OneCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The standard error of the median of `values`: 1.2533 sigma / sqrt(n), sigma estimated as
// 1.4826 times the median absolute deviation, so that one disturbed run does not widen it.
inline double MedianNoise(const std::vector<double>& values) {
    if (values.size() < 2)
        return 0;
    const double median = Median(values);
    std::vector<double> deviations;
    for (const double value : values)
        deviations.push_back(std::fabs(value - median));
    return 1.2533 * 1.4826 * Median(deviations) / std::sqrt(double(values.size()));
}

// A median with its noise margin, and the verdict against an upper bound.
struct Figure {
    double median = 0;
    double noise = 0;

    static Figure Of(const std::vector<double>& values) { return {Median(values), MedianNoise(values)}; }
    bool met(double most) const { return median - noise <= most; }
    // "met", "met within noise" (over the bound by less than the margin) or "MISSED".
    const char* verdict(double most) const {
        return median <= most ? "met" : met(most) ? "met within noise" : "MISSED";
    }
};

// Each round's ratio of ours to the baseline's: the two ran in the same round, under the same
// load, so the ratio of a round is steadier than the ratio of two medians.
inline Figure RatioFigure(const std::vector<double>& ours, const std::vector<double>& baseline) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < baseline.size(); ++i)
        ratios.push_back(baseline[i] > 0 ? ours[i] / baseline[i] : 0);
    return Figure::Of(ratios);
}

// Each round's difference of ours and the baseline's (missed buffers with and without a
// load, say).
inline Figure DifferenceFigure(const std::vector<double>& ours, const std::vector<double>& baseline) {
    std::vector<double> differences;
    for (size_t i = 0; i < ours.size() && i < baseline.size(); ++i)
        differences.push_back(ours[i] - baseline[i]);
    return Figure::Of(differences);
}

// The difference of two figures that rare events decide (missed buffers in a window with a
// load and in one as long without, or each window's worst pass), with a noise margin from the
// baseline's own spread: when most windows count none, the median absolute deviation is 0 and
// says nothing of the odd window that counts a few; and a handful of rounds' differences can
// lie close together by chance while the windows themselves scatter widely. The margin is
// then the standard error of the median of the difference of two draws of the baseline:
// 1.2533 sqrt(2) sigma / sqrt(n), sigma the baseline's standard deviation; the differences'
// own margin when that is wider.
inline Figure CountDifferenceFigure(const std::vector<double>& ours, const std::vector<double>& baseline) {
    Figure figure = DifferenceFigure(ours, baseline);
    const size_t n = baseline.size();
    if (n < 2)
        return figure;
    double mean = 0;
    for (const double value : baseline)
        mean += value / double(n);
    double squares = 0;
    for (const double value : baseline)
        squares += (value - mean) * (value - mean);
    const double sigma = std::sqrt(squares / double(n - 1));
    figure.noise = std::max(figure.noise, 1.2533 * std::sqrt(2.0) * sigma / std::sqrt(double(n)));
    return figure;
}

// `rounds` rounds of every run in turn, the order reversed every other round; each run's
// figures (what it returns: seconds, missed buffers...), round by round.
inline std::vector<std::vector<double>> InTurns(int rounds,
                                                const std::vector<std::function<double()>>& runs) {
    std::vector<std::vector<double>> figures(runs.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < runs.size(); ++i) {
            const size_t run = round % 2 ? runs.size() - 1 - i : i;
            figures[run].push_back(runs[run]());
        }
    return figures;
}

// In the processor time of this process (std::clock): time spent waiting for a busy
// machine's processors counts on neither side.
inline double ProcessorSeconds(const std::function<void()>& work) {
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

// In wall time: what a user waits for work that runs on several threads.
inline double WallSeconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor seconds of each piece of work, the pieces in turns as above, all on the core
// the caller is on (and the threads they start too): processor time is only comparable on cores
// of one speed (see OneCore).
inline std::vector<std::vector<double>>
ProcessorSecondsInTurns(int rounds, const std::vector<std::function<void()>>& works) {
    const OneCore core;
    std::vector<std::function<double()>> runs;
    for (const std::function<void()>& work : works)
        runs.push_back([&work] { return ProcessorSeconds(work); });
    return InTurns(rounds, runs);
}

// The wall seconds of each piece of work, the pieces in turns as above.
inline std::vector<std::vector<double>> WallSecondsInTurns(int rounds,
                                                           const std::vector<std::function<void()>>& works) {
    std::vector<std::function<double()>> runs;
    for (const std::function<void()>& work : works)
        runs.push_back([&work] { return WallSeconds(work); });
    return InTurns(rounds, runs);
}

// Every value divided by `divisor` (seconds of a run into seconds of one item, say).
inline std::vector<double> Scaled(std::vector<double> values, double divisor) {
    for (double& value : values)
        value /= divisor;
    return values;
}

// The figures as whole numbers, each the nearest, "3 0 12": a count scaled to a window's length
// (0.96 of a miss) reads as the miss it is, not as none.
inline std::string Listed(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(std::llround(value));
    }
    return text;
}

// "ratio 1.02 +- 0.03 over 9 rounds (target <= 1.20): met".
inline std::string RatioText(const Figure& figure, size_t rounds, double target) {
    char text[160];
    std::snprintf(text, sizeof text, "ratio %.3f +- %.3f over %zu rounds (target <= %.2f): %s", figure.median,
                  figure.noise, rounds, target, figure.verdict(target));
    return text;
}

} // namespace testsupport
