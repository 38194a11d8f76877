#include "objrt/FoundationClasses.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::objrt {

namespace {

class PoolObject;

// The pools of one thread, innermost last. A pool keeps its stack alive, so that it can be
// drained on another thread, or after its thread has ended.
struct PoolStack {
    std::vector<PoolObject*> pools;
};

// Guards every pool stack and every pool's contents.
std::mutex& PoolMutex() {
    static std::mutex mutex;
    return mutex;
}

// Set once the thread's pool stack has gone (at thread or program end): from then on the
// thread has no pools, and what it autoreleases stays.
thread_local bool poolsGone = false;

struct ThreadPoolStack {
    std::shared_ptr<PoolStack> stack = std::make_shared<PoolStack>();
    ~ThreadPoolStack() { poolsGone = true; }
};

// The calling thread's pool stack; null once it has gone.
const std::shared_ptr<PoolStack>* ThreadPools() {
    if (poolsGone)
        return nullptr;
    thread_local ThreadPoolStack pools;
    return &pools.stack;
}

class PoolObject : public Object {
public:
    std::shared_ptr<PoolStack> stack;
    std::vector<Id> objects; // one reference each

    // Draining releases only this pool's objects: a pool made later on the same thread
    // (a nested one) keeps its own until it is released itself.
    ~PoolObject() override {
        std::vector<Id> drained;
        {
            std::lock_guard lock(PoolMutex());
            if (stack)
                std::erase(stack->pools, this);
            drained.swap(objects);
        }
        TryReleaseEach(drained);
    }
};

Arg Init(const Message& message) {
    PoolObject& pool = Receiver<PoolObject>(message);
    std::lock_guard lock(PoolMutex());
    const std::shared_ptr<PoolStack>* pools = ThreadPools();
    if (!pool.stack && pools) {
        pool.stack = *pools;
        pool.stack->pools.push_back(&pool);
    }
    return message.self;
}

Arg AddObject(const Message& message) {
    PoolObject& pool = Receiver<PoolObject>(message);
    if (message.args.empty() || message.args[0] == 0)
        Raise(kInvalidArgumentException, "addObject: with a nil object");
    std::lock_guard lock(PoolMutex());
    pool.objects.push_back(message.args[0]);
    return 0;
}

Arg Drain(const Message& message) {
    Release(message.self);
    return 0;
}

} // namespace

ClassDefinition AutoreleasePoolClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSAutoreleasePool";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<PoolObject>(); };
    definition.instanceMethods = {{"init", Init}, {"addObject:", AddObject}, {"drain", Drain}};
    return definition;
}

void Autorelease(Id id) {
    if (id == 0)
        return;
    std::lock_guard lock(PoolMutex());
    const std::shared_ptr<PoolStack>* pools = ThreadPools();
    if (pools && !(*pools)->pools.empty())
        (*pools)->pools.back()->objects.push_back(id);
}

} // namespace platform::objrt
