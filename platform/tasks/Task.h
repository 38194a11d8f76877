#pragma once
// Background tasks: one std::thread per task, whose end is announced on a notification
// queue. Tasks report to the program only through that notice and through events posted to
// the main event queue (EventQueue.h). The object that starts a task owns it: destroying
// the Task joins the thread, so a task never outlives its owner (a body must therefore never
// wait for its owner's thread).
#include "tasks/NotificationQueue.h"

#include <cstdint>
#include <functional>
#include <thread>

namespace platform::tasks {

using TaskId = uint32_t;

class Task {
public:
    // The body's result (0 success) becomes the termination notice's param3.
    using Body = std::function<int32_t()>;

    Task() = default;
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Starts `body` on a thread of its own. When the body returns, `notifyQueue` (0: none)
    // receives {terminationParam1, terminationParam2, result}; a body that throws ends with
    // kStatusTaskAborted. Returns kStatusOK, kStatusTaskRunning when this object already
    // started a task, or kStatusNoResources when no thread could be started.
    int32_t start(Body body, QueueId notifyQueue, int64_t terminationParam1 = 0,
                  int64_t terminationParam2 = 0);

    // Waits until the task's thread has ended; does nothing when none was started.
    void join();

    // A process-unique id, non-zero once started.
    TaskId id() const { return id_; }

private:
    std::thread thread_;
    TaskId id_ = 0;
};

// Scheduling share of the calling task relative to the default share 100 (range 1 to
// 10000): 1 makes a background task yield to everything else. kStatusNotATask when called
// outside a task, kStatusParameter out of range, kStatusPrivileged when the system refuses
// a share above the default.
int32_t SetCurrentTaskWeight(uint32_t weight);

// True on a task whose weight changed its thread's share (the threads it starts inherit it).
bool CurrentTaskIsWeighted();

} // namespace platform::tasks
