#pragma once
// The null device's stream: a thread that renders a buffer every buffer period and throws it
// away, so that movies play (their times run, their callbacks fire) on a machine without a
// sound card. It counts the buffers it renders later than a sound card would have played them.
#include "platform/audio/OutputStream.h"

#include <atomic>
#include <thread>
#include <vector>

namespace platform::audio {

struct NullDeviceStatistics {
    uint64_t buffers = 0;                 // rendered since the stream started
    uint64_t missed = 0;                  // finished after the time a sound card would have played them
    double longestRenderSeconds = 0;      // wall time of the longest render
    double longestRenderCpuSeconds = 0;   // the most thread CPU time one render took
    double longestWakeUpDelaySeconds = 0; // how late the thread woke for a buffer, at worst
};

class NullOutputStream final : public OutputStream {
public:
    static constexpr int32_t kBufferFrames = 256;

    explicit NullOutputStream(DeviceMixer& mixer);
    ~NullOutputStream() override;

    int32_t start() override;
    void stop() override;

    NullDeviceStatistics statistics() const;
    // The longest render and wake-up delay start again from 0 (the counts go on): for figures
    // of one stretch of time. Any thread; a render under way may count in the new stretch.
    void restartLongest();

private:
    void run();

    DeviceMixer& mixer_;
    std::vector<float> buffer_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> buffers_{0};
    std::atomic<uint64_t> missed_{0};
    std::atomic<double> longestRender_{0};
    std::atomic<double> longestRenderCpu_{0};
    std::atomic<double> longestWakeUpDelay_{0};
};

} // namespace platform::audio
