/*
 * Carries events from posting threads to handlers on the main thread. A post appends under one
 * mutex and calls the wake-up hook only if no wake-up is outstanding, so a burst of posts
 * schedules a single dispatch. Dispatching clears that flag, then takes events one by one and
 * offers each to its matching handlers, newest first. Handlers and the hook run without the
 * queue's mutex, which lets handlers post, install or dispatch again.
 */
#include "tasks/EventQueue.h"

#include "tasks/TaskStatus.h"

#include <algorithm>
#include <new>
#include <optional>

namespace platform::tasks {

int32_t EventQueue::post(Event event) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        try {
            events_.push_back(std::move(event));
        } catch (const std::bad_alloc&) {
            return kStatusNoMemory;
        }
        wake = !wakeUpOutstanding_;
        wakeUpOutstanding_ = true;
    }
    if (wake)
        wakeUp();
    return kStatusOK;
}

void EventQueue::wakeUp() {
    std::lock_guard lock(hookMutex_);
    if (hook_)
        hook_();
}

EventQueue::HandlerId EventQueue::installHandler(uint32_t eventClass, uint32_t kind, Handler handler) {
    std::lock_guard lock(mutex_);
    HandlerId id = ++lastHandlerId_;
    handlers_.push_back(
        std::make_shared<const HandlerEntry>(HandlerEntry{id, eventClass, kind, std::move(handler)}));
    return id;
}

void EventQueue::removeHandler(HandlerId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry->id == id; });
}

// Copies the shared pointers, so a handler that removes itself or others during the dispatch
// neither invalidates the caller's loop nor destroys an entry still in use.
std::vector<std::shared_ptr<const EventQueue::HandlerEntry>>
EventQueue::handlersFor(const Event& event) const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<const HandlerEntry>> matching;
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        if ((*it)->eventClass == event.eventClass() && (*it)->kind == event.kind())
            matching.push_back(*it);
    }
    return matching;
}

size_t EventQueue::dispatchPending() {
    size_t budget = 0;
    {
        std::lock_guard lock(mutex_);
        // Cleared in the same locked step that counts the events: anything posted afterwards falls
        // outside the budget and calls the hook again. With three events queued and a handler
        // posting a fourth, this call takes three and the fourth has its own wake-up.
        wakeUpOutstanding_ = false;
        budget = events_.size();
    }
    size_t taken = 0;
    // One event at a time, so that a nested dispatch continues in posting order; the budget
    // keeps a busy poster from holding the main thread here.
    while (taken < budget) {
        std::optional<Event> event;
        {
            std::lock_guard lock(mutex_);
            if (events_.empty())
                break;
            event.emplace(std::move(events_.front()));
            events_.pop_front();
        }
        ++taken;
        for (const auto& entry : handlersFor(*event)) {
            if (entry->handler(*event) != kStatusNotHandled)
                break;
        }
    }
    return taken;
}

void EventQueue::setWakeUpHook(std::function<void()> hook) {
    {
        std::lock_guard lock(hookMutex_);
        hook_ = std::move(hook);
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = !events_.empty();
        // Recomputed because posts made while no hook was set have already marked a wake-up
        // outstanding.
        wakeUpOutstanding_ = wake;
    }
    if (wake)
        wakeUp();
}

size_t EventQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

EventQueue& MainEventQueue() {
    static EventQueue queue;
    return queue;
}

} // namespace platform::tasks
