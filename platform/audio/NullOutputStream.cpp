/*
 * Paces rendering by the steady clock in place of a sound card and leaves the samples unused.
 * start clears the figures and launches the thread; run then renders, measures and sleeps until
 * stop clears running_ and joins it. The figures are atomics, so statistics can read them
 * meanwhile, though not as one snapshot.
 */
#include "platform/audio/NullOutputStream.h"

#include "platform/audio/RealTimePriority.h"

#include <algorithm>
#include <chrono>
#include <time.h>

namespace platform::audio {

namespace {

// Only this thread writes the value; others read it.
void Longest(std::atomic<double>& longest, double seconds) {
    if (seconds > longest.load(std::memory_order_relaxed))
        longest.store(seconds, std::memory_order_relaxed);
}

// The calling thread's CPU time: what its work cost, apart from the time others took the core.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

NullOutputStream::NullOutputStream(DeviceMixer& mixer)
    : mixer_(mixer), buffer_(size_t(kBufferFrames) * size_t(mixer.channels())) {}

NullOutputStream::~NullOutputStream() {
    stop();
}

int32_t NullOutputStream::start() {
    // The exchange lets a second start return without replacing a running thread.
    if (running_.exchange(true))
        return 0;
    // Cleared before the thread exists, so its first buffer is counted.
    buffers_ = 0;
    missed_ = 0;
    restartLongest();
    thread_ = std::thread([this] { run(); });
    return 0;
}

void NullOutputStream::stop() {
    // Only the call that finds the flag set joins. The thread may first finish its render and
    // sleep.
    if (!running_.exchange(false))
        return;
    thread_.join();
}

NullDeviceStatistics NullOutputStream::statistics() const {
    return {buffers_.load(), missed_.load(), longestRender_.load(), longestRenderCpu_.load(),
            longestWakeUpDelay_.load()};
}

void NullOutputStream::restartLongest() {
    longestRender_ = 0;
    longestRenderCpu_ = 0;
    longestWakeUpDelay_ = 0;
}

void NullOutputStream::run() {
    AskForRealTimePriority();

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBufferFrames / mixer_.sampleRate()));
    // A sound card plays buffer k at start + (k + 1) periods: one buffer of output latency.
    auto deadline = Clock::now() + period;
    auto wakeUp = Clock::now();
    while (running_.load(std::memory_order_relaxed)) {
        const auto begun = Clock::now();
        Longest(longestWakeUpDelay_, std::chrono::duration<double>(begun - wakeUp).count());
        const double cpuBegun = ThreadCpuSeconds();
        mixer_.renderInterleaved(buffer_.data(), kBufferFrames);
        Longest(longestRenderCpu_, ThreadCpuSeconds() - cpuBegun);
        const auto finished = Clock::now();
        buffers_.fetch_add(1, std::memory_order_relaxed);
        if (finished > deadline)
            missed_.fetch_add(1, std::memory_order_relaxed);
        Longest(longestRender_, std::chrono::duration<double>(finished - begun).count());
        // After an overrun the thread is due at once, so the render's lateness is not counted as
        // wake-up delay.
        wakeUp = std::max(deadline, finished);
        std::this_thread::sleep_until(deadline);
        // Advances from the old deadline, not from now: after a late buffer the sleeps return at
        // once until the loop has caught up.
        deadline += period;
    }
}

} // namespace platform::audio
