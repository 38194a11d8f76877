#include "tasks/Task.h"

#include "tasks/NormalShare.h"
#include "tasks/TaskStatus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace platform::tasks {
namespace {

std::atomic<TaskId> lastTaskId{0};
thread_local TaskId currentTaskId = 0;
thread_local bool currentTaskWeighted = false;

TaskId NextTaskId() {
    TaskId id;
    do {
        id = ++lastTaskId;
    } while (id == 0);
    return id;
}

int32_t RunBody(const Task::Body& body) {
    try {
        return body();
    } catch (...) {
        // No exception crosses the thread boundary; the owner learns of it from the notice.
        return kStatusTaskAborted;
    }
}

// The kernel scheduler gives each nice level about 1.25 times the share of the next one.
int NiceForWeight(uint32_t weight) {
    constexpr double kShareRatioPerNiceLevel = 1.25;
    double nice = std::log(100.0 / weight) / std::log(kShareRatioPerNiceLevel);
    return std::clamp(int(std::lround(nice)), -20, 19);
}

} // namespace

Task::~Task() {
    join();
}

int32_t Task::start(Body body, QueueId notifyQueue, int64_t terminationParam1, int64_t terminationParam2) {
    if (thread_.joinable() || id_ != 0)
        return kStatusTaskRunning;
    TaskId id = NextTaskId();
    try {
        PrepareNormalShare();
        thread_ =
            std::thread([id, body = std::move(body), notifyQueue, terminationParam1, terminationParam2] {
                currentTaskId = id;
                int32_t result = RunBody(body);
                if (notifyQueue != 0)
                    NotifyQueue(notifyQueue, {terminationParam1, terminationParam2, result});
            });
    } catch (const std::system_error&) {
        return kStatusNoResources;
    }
    id_ = id;
    return kStatusOK;
}

void Task::join() {
    if (!thread_.joinable())
        return;
    // A body that destroys its own owner cannot wait for itself; its thread ends on its own.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

int32_t SetCurrentTaskWeight(uint32_t weight) {
    if (currentTaskId == 0)
        return kStatusNotATask;
    if (weight < 1 || weight > 10000)
        return kStatusParameter;
    // On Linux the nice value of PRIO_PROCESS with a thread id applies to that thread alone.
    const int nice = NiceForWeight(weight);
    if (setpriority(PRIO_PROCESS, id_t(gettid()), nice) != 0)
        return errno == EPERM || errno == EACCES ? kStatusPrivileged : kStatusParameter;
    currentTaskWeighted = nice != 0;
    return kStatusOK;
}

bool CurrentTaskIsWeighted() {
    return currentTaskWeighted;
}

} // namespace platform::tasks
