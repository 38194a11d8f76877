/*
 * Measures onset distances and levels ahead of the beat tracker, on several threads at once. The
 * frames are split into consecutive runs; each run's thread opens its own extraction, fills its
 * own stretch of the shared arrays and publishes how many frames are ready. Distance hands the
 * results out, waiting if need be, and returns false for a frame the caller must measure itself.
 * Destruction stops and joins the threads.
 */
#include "Ambiro/OnsetLookAhead.h"

#include "Ambiro/ExtractionPlanes.h"
#include "Ambiro/beattracker/COnsetTracking.h"
#include "dsp/VectorOps.h"
#include "media/AudioExtraction.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

namespace Ambiro {

namespace {

using namespace platform::media;

constexpr int kHop = COnsetTracking::kHop;
constexpr uint32_t kBlockFrames = 4096; // frames read at once
// The analysis, faster than a run, waits for this many more frames at once rather than
// for every block: each wake costs it a switch of threads.
constexpr int kWakeFrames = 256;

// Ends the extraction on every path.
struct ExtractionGuard {
    ~ExtractionGuard() {
        if (id != 0)
            MovieAudioExtractionEnd(id);
    }
    int32_t id = 0;
};

} // namespace

OnsetLookAhead::OnsetLookAhead(int32_t movie, int sampleRate, int channels, int endFrame, int threads,
                               const std::atomic<bool>* cancelled)
    : movie_(movie), sampleRate_(sampleRate), channels_(channels),
      frameSize_(COnsetTracking::SizesFor(sampleRate).frameSize), endFrame_(endFrame), cancelled_(cancelled) {
    if (endFrame_ > 0 && channels_ >= 1 && threads >= 1)
        Start(threads);
}

void OnsetLookAhead::Start(int threads) {
    const int frames = endFrame_;
    runCount_ = std::min(threads, frames);
    runLength_ = (frames + runCount_ - 1) / runCount_;
    // Rounding the length up can leave fewer runs than threads: 9 frames on 6 threads give a
    // length of 2 and so 5 runs. A sixth would start at frame 10, past the end.
    runCount_ = (frames + runLength_ - 1) / runLength_;
    try {
        // Left uninitialised: an entry is read only once its run's ready count has passed it.
        distances_ = std::make_unique_for_overwrite<float[]>(size_t(frames));
        levels_ = std::make_unique_for_overwrite<float[]>(size_t(frames));
        runs_ = std::make_unique<Run[]>(size_t(runCount_));
        for (int i = 0; i < runCount_; ++i) {
            Run& run = runs_[size_t(i)];
            run.first = i * runLength_;
            run.end = std::min(run.first + runLength_, endFrame_);
            run.distance.emplace(frameSize_);
        }
    } catch (const std::bad_alloc&) {
        runCount_ = 0; // no memory: every frame is left to the tracker
        return;
    }
    // Threads start only after every allocation above has succeeded, so the failure path has none
    // to join.
    for (int i = 0; i < runCount_; ++i) {
        Run& run = runs_[size_t(i)];
        try {
            run.thread = std::thread([this, &run] { Measure(run); });
        } catch (const std::system_error&) {
            run.done = true; // no thread: the tracker measures this run's frames
        }
    }
}

OnsetLookAhead::~OnsetLookAhead() {
    stop_.store(true, std::memory_order_relaxed);
    for (int i = 0; i < runCount_; ++i)
        if (runs_[size_t(i)].thread.joinable())
            runs_[size_t(i)].thread.join();
}

bool OnsetLookAhead::Distance(int frame, float* distance, float* level) {
    if (frame < 0 || frame >= endFrame_ || runCount_ == 0)
        return false;
    Run& run = runs_[size_t(frame / runLength_)];
    const int index = frame - run.first;
    // The acquire load pairs with the release store in Publish, so a frame counted as ready has
    // its distance and level visible here without the lock.
    if (index >= run.ready.load(std::memory_order_acquire)) {
        std::unique_lock lock(mutex_);
        // Capped at the run's length, which ready cannot exceed: in a run of 1,000 frames, index
        // 100 waits for 356 and index 900 for 1,000.
        run.wanted = std::min(index + kWakeFrames, run.end - run.first);
        changed_.wait(lock,
                      [&] { return run.ready.load(std::memory_order_relaxed) >= run.wanted || run.done; });
        run.wanted = 0;
        // A run that ended early may still have reached this frame, so the count decides, not
        // done.
        if (index >= run.ready.load(std::memory_order_relaxed))
            return false;
    }
    *distance = distances_[size_t(frame)];
    *level = levels_[size_t(frame)];
    return true;
}

bool OnsetLookAhead::Stopping() const {
    return stop_.load(std::memory_order_relaxed) ||
           (cancelled_ && cancelled_->load(std::memory_order_relaxed));
}

void OnsetLookAhead::Publish(Run& run, int ready) {
    bool wake = false;
    {
        // Storing under the mutex keeps a waiter from testing the old count and then sleeping
        // through the notification.
        std::lock_guard lock(mutex_);
        run.ready.store(ready, std::memory_order_release);
        wake = run.wanted != 0 && ready >= run.wanted;
    }
    if (wake)
        changed_.notify_all();
}

void OnsetLookAhead::Measure(Run& run) {
    try {
        Read(run);
    } catch (const std::bad_alloc&) {
        // No memory for the buffers: the rest of the run is left to the tracker.
    }
    {
        std::lock_guard lock(mutex_);
        // Set whether Read finished, gave up or ran out of memory; otherwise a caller waiting for
        // frames that will not come would never wake.
        run.done = true;
    }
    changed_.notify_all();
}

void OnsetLookAhead::Read(Run& run) {
    ExtractionGuard extraction;
    if (MovieAudioExtractionBegin(movie_, 0, &extraction.id) != 0 ||
        SetMovieAudioExtractionCancel(extraction.id, cancelled_) != 0)
        return;
    // The two frames before the first are measured too, as the tracker measures every
    // frame against the two before it.
    int frame = std::max(run.first - 2, 0);
    if (SetMovieAudioExtractionTime(extraction.id, TimeRecord{int64_t(frame) * kHop, sampleRate_}) != 0)
        return;
    ExtractionPlanes block(uint32_t(channels_), kBlockFrames);
    // The mono mix from the start of `frame` on: `fill` samples.
    std::vector<float> mono(size_t(frameSize_) + kBlockFrames);
    // Fewer than frameSize_ samples are left over whenever another block is read, so the buffer
    // has room for it.
    int fill = 0;
    while (frame < run.end && !Stopping()) {
        uint32_t frames = kBlockFrames;
        uint32_t flags = 0;
        if (MovieAudioExtractionFillBuffer(extraction.id, &frames, block.buffers(), &flags) != 0 ||
            frames == 0)
            return;
        COnsetTracking::MixToMono(block.planes(), channels_, 0, int(frames), mono.data() + fill);
        fill += int(frames);
        int at = 0;
        for (; fill - at >= frameSize_ && frame < run.end; ++frame, at += kHop) {
            // The lead-in frames go through Next as well, to build up its history; their results
            // are dropped.
            const float d = run.distance->Next(mono.data() + at);
            if (frame >= run.first) {
                distances_[size_t(frame)] = d;
                levels_[size_t(frame)] = dsp::Max(mono.data() + at, kHop, 0.0f);
            }
        }
        std::copy(mono.begin() + at, mono.begin() + fill, mono.begin());
        fill -= at;
        // During the lead-in the count would be zero or negative. With first at 100 and frame at
        // 130, 30 frames are ready.
        if (frame > run.first)
            Publish(run, frame - run.first);
        if (flags & kExtractionComplete)
            return;
    }
}

} // namespace Ambiro
