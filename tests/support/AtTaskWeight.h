#pragma once
// A baseline run at the same share of the processor as the program's side it is held against,
// when that side runs on a background task that lowers its weight (the song loader's and the
// background query's weight 1 is nice 19 on Linux). On a busy machine such a task waits for
// every other runnable thread and is preempted more often, which costs it wall time and, in
// caches refilled after each preemption, processor time too; a baseline on the benchmark's
// main thread, at the default share, escapes both, and the ratio then measures the scheduler.
#include "tasks/Task.h"
#include "tasks/TaskStatus.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace testsupport {

// Runs `work` on a task of `weight` (1 to 10000, 100 the default) and returns when it is done.
// Exits the benchmark when no task can be started or the weight is refused: a baseline at
// another share would give a figure that means something else.
inline void RunAtTaskWeight(uint32_t weight, const std::function<void()>& work) {
    platform::tasks::Task task;
    int32_t weighted = platform::tasks::kStatusOK;
    const int32_t started = task.start(
        [&] {
            weighted = platform::tasks::SetCurrentTaskWeight(weight);
            if (weighted == platform::tasks::kStatusOK)
                work();
            return weighted;
        },
        0);
    task.join();
    if (started != platform::tasks::kStatusOK || weighted != platform::tasks::kStatusOK) {
        std::fprintf(stderr, "the baseline could not run at weight %u (status %d, %d)\n", unsigned(weight),
                     int(started), int(weighted));
        std::exit(2);
    }
}

} // namespace testsupport
