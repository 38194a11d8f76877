#pragma once
// The main event queue: any thread posts events; the main thread dispatches them, in the
// order they were posted, to the handlers installed for their class and kind. The program
// runs the dispatch inside its own event loop: it sets a wake-up hook that schedules a call
// of dispatchPending() there (the platform has no event loop of its own).
#include "tasks/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::tasks {

class EventQueue {
public:
    // A handler answers kStatusNotHandled to pass the event on to the handler installed
    // before it; any other answer ends the event's dispatch.
    using Handler = std::function<int32_t(const Event&)>;
    using HandlerId = uint64_t;

    EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Any thread. Appends the event and wakes the main thread; kStatusNoMemory when the event
    // could not be stored. Never blocks on a handler.
    int32_t post(Event event);

    // Main thread. The newest handler for a class and kind is asked first. Returns a
    // non-zero id for removeHandler; a removed handler is not asked about later events.
    HandlerId installHandler(uint32_t eventClass, uint32_t kind, Handler handler);
    void removeHandler(HandlerId id);

    // Main thread. Hands every event that was queued when the call began, oldest first, to
    // its handlers; an event no handler takes is dropped. A handler may post, install,
    // remove and dispatch again (a nested dispatch carries on with the next events in order).
    // Returns the number of events taken from the queue.
    size_t dispatchPending();

    // Called on the posting thread when an event arrives and no wake-up is outstanding; a
    // wake-up is outstanding from the hook's call until dispatchPending() next begins. The
    // hook must only schedule the dispatch, never run it (a Qt program queues a call of
    // dispatchPending() to its application object with Qt::QueuedConnection). After setWakeUpHook returns,
    // the previous hook is not running and will not run again. A new hook is called at once when events are
    // already waiting.
    void setWakeUpHook(std::function<void()> hook);

    size_t pendingCount() const;

private:
    struct HandlerEntry {
        HandlerId id;
        uint32_t eventClass;
        uint32_t kind;
        Handler handler;
    };

    void wakeUp();
    std::vector<std::shared_ptr<const HandlerEntry>> handlersFor(const Event& event) const;

    mutable std::mutex mutex_;
    std::deque<Event> events_;
    bool wakeUpOutstanding_ = false;
    std::vector<std::shared_ptr<const HandlerEntry>> handlers_;
    HandlerId lastHandlerId_ = 0;

    // Held while the hook runs, so that replacing it waits for a call in progress.
    std::mutex hookMutex_;
    std::function<void()> hook_;
};

// The one main event queue of the process.
EventQueue& MainEventQueue();

} // namespace platform::tasks
