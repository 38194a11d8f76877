#pragma once
// Notification queues: first-in first-out queues of three 64-bit values on which any thread
// may wait with a timeout. A task's end arrives on the queue its owner gave it (see Task.h).
// Queues are named by ids from a process-wide table so that the id can travel in events and
// 32-bit plug-in properties; 0 names no queue, and an id whose queue is gone gives
// kStatusInvalidId, never undefined behaviour.
#include <chrono>
#include <cstdint>

namespace platform::tasks {

using QueueId = uint32_t;

// One notification. A task's termination notice carries the two values its owner chose
// when it started the task in param1 and param2, and the task's result in param3.
struct Notification {
    int64_t param1 = 0;
    int64_t param2 = 0;
    int64_t param3 = 0;
};

// How long WaitOnQueue may block, in microseconds.
using WaitDuration = std::chrono::microseconds;
constexpr WaitDuration kWaitImmediate{0};
constexpr WaitDuration kWaitForever = WaitDuration::max();

// Makes a new empty queue and writes its id to *queue (0 on failure).
int32_t CreateQueue(QueueId* queue);
// Deletes the queue; a thread waiting on it returns kStatusDeleted, a task that ends later
// drops its notice. kStatusInvalidId when no such queue exists.
int32_t DeleteQueue(QueueId queue);
// Appends a notification; kStatusInvalidId when the queue is gone.
int32_t NotifyQueue(QueueId queue, const Notification& notification);
// Takes the oldest notification into *notification (may be null), waiting up to `timeout`
// for one to arrive: kStatusOK, kStatusTimeout, kStatusDeleted or kStatusInvalidId. The
// notification is left unchanged on every failure.
int32_t WaitOnQueue(QueueId queue, Notification* notification, WaitDuration timeout);

// A queue owned by one object: created with it, deleted with it.
class NotificationQueue {
public:
    NotificationQueue();
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // 0 when the queue could not be made.
    QueueId id() const { return id_; }
    int32_t wait(Notification* notification, WaitDuration timeout) const {
        return WaitOnQueue(id_, notification, timeout);
    }

private:
    QueueId id_ = 0;
};

} // namespace platform::tasks
