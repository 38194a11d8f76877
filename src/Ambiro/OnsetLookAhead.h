#pragma once
// Onset distances and levels of the frames of a movie's sound, worked out on threads of its
// own while the BPM analysis feeds the beat tracker: the tracker takes them when it gets
// there (COnsetDistanceSource), or in place of the audio once its estimate is ready, and
// measures any frame it does not get, so the results stay the same. Nothing is reported: a failure here
// leaves the frames to the tracker. The threads belong to the load's task: Linux gives a new thread the nice
// value of the thread that makes it, so they keep the task's weight; they stop at the load's cancellation,
// and the destructor stops and joins them.
#include "Ambiro/beattracker/COnsetDistance.h"
#include "Ambiro/beattracker/COnsetDistanceSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Ambiro {

class OnsetLookAhead final : public COnsetDistanceSource {
public:
    // Frames 0 to endFrame - 1 of the movie's sound, read in native float with its
    // `channels` channels at `sampleRate` (Hz); frame f starts at sample f x
    // COnsetTracking::kHop. The frames are cut into `threads` runs of about the same
    // length, each measured on a thread of its own from the start.
    OnsetLookAhead(int32_t movie, int sampleRate, int channels, int endFrame, int threads,
                   const std::atomic<bool>* cancelled);
    ~OnsetLookAhead() override;
    OnsetLookAhead(const OnsetLookAhead&) = delete;
    OnsetLookAhead& operator=(const OnsetLookAhead&) = delete;

    // Waits until the frame is worked out or its thread has stopped short of it.
    bool Distance(int frame, float* distance, float* level) override;
    int EndFrame() const { return endFrame_; }

private:
    // One thread's frames [first, end).
    struct Run {
        int first = 0;
        int end = 0;
        std::optional<COnsetDistance> distance;
        std::atomic<int> ready{0}; // frames from `first` whose distances are written
        bool done = false;         // under mutex_: no more frames will be published
        int wanted = 0;            // under mutex_: the ready count the analysis waits for; 0 none
        std::thread thread;
    };

    void Start(int threads);
    // Reads the run's frames and publishes their distances until the run ends, a call
    // fails or the look-ahead is asked to stop; then marks the run done.
    void Measure(Run& run);
    void Read(Run& run);
    void Publish(Run& run, int ready);
    bool Stopping() const;

    const int32_t movie_;
    const int sampleRate_;
    const int channels_;
    const int frameSize_; // samples
    const int endFrame_;
    const std::atomic<bool>* cancelled_;
    std::unique_ptr<float[]> distances_; // of every frame
    std::unique_ptr<float[]> levels_;    // of every frame
    int runLength_ = 1;                  // frames of each run but the last
    int runCount_ = 0;
    std::unique_ptr<Run[]> runs_;

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace Ambiro
