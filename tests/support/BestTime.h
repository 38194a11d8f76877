#pragma once
// The shortest time of several runs of the same work, in seconds: benchmarks on a shared
// machine take the best run, the one least disturbed by other load.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace testsupport {

inline double BestWallSeconds(int runs, const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The same in the processor time of this process (std::clock), for comparisons with a program
// that times itself that way: time spent waiting for a busy machine's processors counts on
// neither side.
inline double BestProcessorSeconds(int runs, const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t start = std::clock();
        work();
        best = std::min(best, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

// The best wall time of each piece of work, the pieces run in turn round after round: for work
// that waits on a thread of its own.
inline std::vector<double> BestWallSecondsInTurn(int runs, const std::vector<std::function<void()>>& works) {
    std::vector<double> best(works.size(), 1e9);
    for (int i = 0; i < runs; ++i) {
        for (size_t work = 0; work < works.size(); ++work) {
            const auto start = std::chrono::steady_clock::now();
            works[work]();
            best[work] = std::min(
                best[work], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return best;
}

// The best processor time of each piece of work, the pieces run in turn round after round, so
// that a busy spell of the shared machine falls on all of them alike.
inline std::vector<double> BestProcessorSecondsInTurn(int runs,
                                                      const std::vector<std::function<void()>>& works) {
    std::vector<double> best(works.size(), 1e9);
    for (int i = 0; i < runs; ++i) {
        for (size_t work = 0; work < works.size(); ++work) {
            const std::clock_t start = std::clock();
            works[work]();
            best[work] = std::min(best[work], double(std::clock() - start) / CLOCKS_PER_SEC);
        }
    }
    return best;
}

} // namespace testsupport
