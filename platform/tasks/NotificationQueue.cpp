/*
 * Implements queues that are reached by id through a locked table. Each operation looks up the
 * queue's shared state under the table's mutex, releases that, and then works under the queue's
 * own mutex, so a long wait on one queue does not hold up the others. Deleting takes the state out
 * of the table first, then marks it deleted and wakes the waiters, whose shared pointers keep it
 * alive until they return.
 */
#include "tasks/NotificationQueue.h"

#include "tasks/TaskStatus.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace platform::tasks {
namespace {

struct QueueState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Notification> notifications;
    bool deleted = false;
};

// The process-wide table of queues. A waiter holds its queue's state by shared pointer, so
// deleting a queue while a thread waits on it only wakes that thread.
class QueueTable {
public:
    static QueueTable& instance() {
        static QueueTable table;
        return table;
    }

    QueueId add(std::shared_ptr<QueueState> state) {
        std::lock_guard lock(mutex_);
        // Ids are not reused until the counter wraps, so a stale id finds nothing.
        do {
            // After the largest 32-bit id the counter wraps to 0, which names no queue and is
            // skipped, as are ids still in use.
            ++lastId_;
        } while (lastId_ == 0 || queues_.count(lastId_) != 0);
        queues_.emplace(lastId_, std::move(state));
        return lastId_;
    }

    std::shared_ptr<QueueState> find(QueueId id) {
        std::lock_guard lock(mutex_);
        auto it = queues_.find(id);
        return it == queues_.end() ? nullptr : it->second;
    }

    std::shared_ptr<QueueState> remove(QueueId id) {
        std::lock_guard lock(mutex_);
        auto it = queues_.find(id);
        if (it == queues_.end())
            return nullptr;
        auto state = std::move(it->second);
        queues_.erase(it);
        return state;
    }

private:
    std::mutex mutex_;
    std::unordered_map<QueueId, std::shared_ptr<QueueState>> queues_;
    QueueId lastId_ = 0;
};

} // namespace

int32_t CreateQueue(QueueId* queue) {
    if (queue == nullptr)
        return kStatusParameter;
    *queue = 0;
    try {
        *queue = QueueTable::instance().add(std::make_shared<QueueState>());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOK;
}

int32_t DeleteQueue(QueueId queue) {
    auto state = QueueTable::instance().remove(queue);
    if (!state)
        return kStatusInvalidId;
    {
        std::lock_guard lock(state->mutex);
        // Set under the queue's mutex, so a waiter cannot test the flag, miss the change and then
        // sleep through the wake-up.
        state->deleted = true;
    }
    state->arrived.notify_all();
    return kStatusOK;
}

int32_t NotifyQueue(QueueId queue, const Notification& notification) {
    auto state = QueueTable::instance().find(queue);
    if (!state)
        return kStatusInvalidId;
    {
        std::lock_guard lock(state->mutex);
        // A deletion can come between the lookup and this lock; the notification would then land
        // in a queue nobody can find.
        if (state->deleted)
            return kStatusInvalidId;
        try {
            state->notifications.push_back(notification);
        } catch (const std::bad_alloc&) {
            return kStatusNoMemory;
        }
    }
    // One notification can satisfy only one waiter, so waking one is enough.
    state->arrived.notify_one();
    return kStatusOK;
}

int32_t WaitOnQueue(QueueId queue, Notification* notification, WaitDuration timeout) {
    if (timeout < WaitDuration::zero())
        return kStatusParameter;
    auto state = QueueTable::instance().find(queue);
    if (!state)
        return kStatusInvalidId;
    std::unique_lock lock(state->mutex);
    auto ready = [&] { return state->deleted || !state->notifications.empty(); };
    // A deadline further away than a year could overflow the clock: that is waiting forever.
    if (timeout >= std::chrono::hours(24 * 365))
        state->arrived.wait(lock, ready);
    else
        state->arrived.wait_for(lock, timeout, ready);
    // Tested before the contents: once a queue is deleted, its remaining notifications are no
    // longer handed out.
    if (state->deleted)
        return kStatusDeleted;
    // Reached when the wait ran out with nothing queued. A zero timeout comes here at once on an
    // empty queue, which makes it a poll.
    if (state->notifications.empty())
        return kStatusTimeout;
    if (notification != nullptr)
        *notification = state->notifications.front();
    state->notifications.pop_front();
    return kStatusOK;
}

NotificationQueue::NotificationQueue() {
    // The status is not needed: when memory runs out the id stays 0, and the destructor then has
    // nothing to delete.
    CreateQueue(&id_);
}

NotificationQueue::~NotificationQueue() {
    if (id_ != 0)
        DeleteQueue(id_);
}

} // namespace platform::tasks
