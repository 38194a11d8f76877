#include "objrt/FoundationClasses.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::objrt {

namespace {

// Not recursive, and strict about it: a second lock on the thread that holds it, or an
// unlock by a thread that does not, raises instead of waiting forever or corrupting the
// lock (a modal box's nested event loop reaching code that takes the lock again).
// The owner is kept beside a condition rather than in a std::mutex, so that a lock released
// while still held is an ordinary object to destroy.
class LockObject : public Object {
public:
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id owner; // none while the lock is free
};

Arg Lock(const Message& message) {
    LockObject& lock = Receiver<LockObject>(message);
    std::unique_lock guard(lock.mutex);
    if (lock.owner == std::this_thread::get_id()) {
        guard.unlock();
        Raise(kLockException, "lock taken again by the thread that holds it");
    }
    lock.freed.wait(guard, [&] { return lock.owner == std::thread::id(); });
    lock.owner = std::this_thread::get_id();
    return 0;
}

Arg Unlock(const Message& message) {
    LockObject& lock = Receiver<LockObject>(message);
    {
        std::unique_lock guard(lock.mutex);
        if (lock.owner != std::this_thread::get_id()) {
            guard.unlock();
            Raise(kLockException, "unlock by a thread that does not hold the lock");
        }
        lock.owner = std::thread::id();
    }
    lock.freed.notify_one();
    return 0;
}

} // namespace

ClassDefinition LockClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSLock";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<LockObject>(); };
    definition.instanceMethods = {{"lock", Lock}, {"unlock", Unlock}};
    return definition;
}

} // namespace platform::objrt
