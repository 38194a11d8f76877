#pragma once
// The shortest wall-clock time of several runs of the same work, in seconds: benchmarks on
// a shared machine take the best run, the one least disturbed by other load.
#include <algorithm>
#include <chrono>
#include <functional>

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

} // namespace testsupport
