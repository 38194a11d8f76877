#pragma once
// The main thread's processor time while the Qt event loop runs, for benchmarks of what the
// program's timers and paints cost.
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace testsupport {

// This thread's CPU time so far, seconds.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The main thread's CPU seconds while the event loop runs for `seconds` of wall time.
inline double MainThreadCpuWhileRunning(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    const double start = ThreadCpuSeconds();
    loop.exec();
    return ThreadCpuSeconds() - start;
}

} // namespace testsupport
