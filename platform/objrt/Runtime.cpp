#include "objrt/Runtime.h"

#include "objrt/Exceptions.h"
#include "objrt/Foundation.h"
#include "objrt/ObjectTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform::objrt {

namespace {

// Ids start above 32 bits so that a caller that narrows one fails at once.
constexpr Id kFirstId = (Id(1) << 32) + 1;
constexpr Sel kFirstSelector = (Sel(1) << 33) + 1;

// How many objects have left the table so far. A send's cached look-up (below) holds only
// while this is unchanged: ids are never reused, so until then its receiver is still alive.
std::atomic<uint64_t> removals{0};

// The last look-ups of this thread's sends: the object and method a receiver and selector
// found. The object is held weakly: a cached look-up never keeps a released object alive.
// Sends of the bridge and the engine go to the same few receivers again and again (a
// grid reading the same fields row after row), and the table's lock and hash cost more than
// the method they run.
struct CachedLookup {
    Id receiver = 0;
    Sel selector = 0;
    uint64_t removals = 0;
    std::weak_ptr<Object> object;
    Method method = nullptr;
};

constexpr size_t kCachedLookups = 256;

struct ThreadLookups {
    std::array<CachedLookup, kCachedLookups> entries;
};

// The platform library is loaded with the program, never opened later, so its thread-local
// values can sit at fixed offsets: reached without a call into the dynamic loader on every
// send. Null until the thread's first send; null again once the thread's cache has gone (at
// thread or program end), after which globals' destructors still send without it.
[[gnu::tls_model("initial-exec")]] thread_local ThreadLookups* threadLookups = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local bool lookupsGone = false;

struct ThreadLookupsOwner {
    std::unique_ptr<ThreadLookups> lookups = std::make_unique<ThreadLookups>();
    ~ThreadLookupsOwner() {
        threadLookups = nullptr;
        lookupsGone = true;
    }
};

ThreadLookups* MakeThreadLookups() {
    if (lookupsGone)
        return nullptr;
    thread_local ThreadLookupsOwner owner;
    threadLookups = owner.lookups.get();
    return threadLookups;
}

CachedLookup* CachedLookupFor(Id receiver, Sel selector) {
    ThreadLookups* lookups = threadLookups;
    if (!lookups && !(lookups = MakeThreadLookups()))
        return nullptr;
    const uint64_t mixed = (uint64_t(receiver) ^ (uint64_t(selector) << 7)) * 0x9E3779B97F4A7C15ULL;
    return &lookups->entries[mixed >> 56]; // the top 8 bits: one of 256
}

std::string Hex(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

class Runtime {
public:
    static Runtime& Shared() {
        static Runtime* runtime = [] {
            auto* made = new Runtime; // never destroyed: objects may be released at exit
            RegisterFoundationClasses(
                [made](ClassDefinition definition) { made->registerClass(std::move(definition)); });
            return made;
        }();
        return *runtime;
    }

    const Class* registerClass(ClassDefinition definition) {
        std::lock_guard lock(classMutex_);
        if (definition.name.empty() || classes_.count(definition.name))
            return nullptr;
        const Class* superclass = nullptr;
        if (!definition.superclass.empty()) {
            auto found = classes_.find(definition.superclass);
            if (found == classes_.end())
                return nullptr;
            superclass = found->second.get();
        }
        auto made = std::make_unique<Class>();
        made->name_ = definition.name;
        made->superclass_ = superclass;
        made->allocate_ = definition.allocate ? std::move(definition.allocate)
                                              : (superclass ? superclass->allocate_ : nullptr);
        made->instanceMethods_ =
            Flatten(superclass ? superclass->instanceMethods_ : MethodList{}, definition.instanceMethods);
        made->classMethods_ =
            Flatten(superclass ? superclass->classMethods_ : MethodList{}, definition.classMethods);
        auto classObject = std::make_unique<Object>();
        classObject->isClassObject_ = true;
        made->id_ = insert(std::move(classObject), *made, true);
        const Class* result = made.get();
        classes_.emplace(definition.name, std::move(made));
        return result;
    }

    const Class* lookUpClass(std::string_view name) {
        std::lock_guard lock(classMutex_);
        auto found = classes_.find(std::string(name));
        return found == classes_.end() ? nullptr : found->second.get();
    }

    Sel registerSelector(std::string_view name) {
        if (name.empty())
            return 0;
        std::lock_guard lock(selectorMutex_);
        auto [found, added] = selectors_.try_emplace(std::string(name), kFirstSelector + Sel(names_.size()));
        if (added)
            names_.push_back(found->first);
        return found->second;
    }

    std::string selectorName(Sel selector) {
        std::lock_guard lock(selectorMutex_);
        const Sel index = selector - kFirstSelector;
        return index >= 0 && index < Sel(names_.size()) ? names_[size_t(index)] : std::string();
    }

    Id insert(std::shared_ptr<Object> object, const Class& isa, bool immortal) {
        object->isa_ = &isa;
        std::lock_guard lock(tableMutex_);
        return table_.Add(std::move(object), immortal);
    }

    std::shared_ptr<Object> find(Id id) {
        std::lock_guard lock(tableMutex_);
        const ObjectTable::Entry* found = table_.Find(id);
        return found ? found->object : nullptr;
    }

    // False when no living object has the id.
    bool retain(Id id) {
        std::lock_guard lock(tableMutex_);
        ObjectTable::Entry* found = table_.Find(id);
        if (!found)
            return false;
        if (!found->immortal)
            ++found->count;
        return true;
    }

    bool release(Id id) {
        std::shared_ptr<Object> last;
        {
            std::lock_guard lock(tableMutex_);
            ObjectTable::Entry* found = table_.Find(id);
            if (!found)
                return false;
            if (found->immortal || --found->count > 0)
                return true;
            last = table_.Remove(id, *found);
            removals.fetch_add(1, std::memory_order_release);
        }
        // Destroyed here, outside the lock: a pool's destruction releases what it holds.
        return true;
    }

    void releaseEach(std::span<const Id> ids) {
        // A drain of many thousand objects neither holds the lock for long nor piles them up.
        constexpr size_t kPerLock = 256;
        std::vector<std::shared_ptr<Object>> last;
        last.reserve(std::min(ids.size(), kPerLock));
        for (size_t start = 0; start < ids.size(); start += kPerLock) {
            {
                std::lock_guard lock(tableMutex_);
                for (const Id id : ids.subspan(start, std::min(kPerLock, ids.size() - start))) {
                    ObjectTable::Entry* found = table_.Find(id);
                    if (!found || found->immortal || --found->count > 0)
                        continue;
                    last.push_back(table_.Remove(id, *found));
                }
                if (!last.empty())
                    removals.fetch_add(last.size(), std::memory_order_release);
            }
            last.clear(); // destroyed here, outside the lock, in order
        }
    }

    int64_t retainCount(Id id) {
        std::lock_guard lock(tableMutex_);
        const ObjectTable::Entry* found = table_.Find(id);
        if (!found)
            return -1;
        return found->immortal ? INT64_MAX : found->count;
    }

    size_t liveObjectCount() {
        std::lock_guard lock(tableMutex_);
        return table_.LiveCount();
    }

    static Method FindMethod(const Object& object, Sel selector) {
        const MethodList& methods =
            object.isClassObject_ ? object.isa_->classMethods_ : object.isa_->instanceMethods_;
        auto found = std::lower_bound(methods.begin(), methods.end(), selector,
                                      [](const auto& entry, Sel wanted) { return entry.first < wanted; });
        return found != methods.end() && found->first == selector ? found->second : nullptr;
    }

    static std::unique_ptr<Object> Allocate(const Object& classObject) {
        const Class& isa = *classObject.isa_;
        if (!classObject.isClassObject_ || !isa.allocate_)
            Raise(kInvalidArgumentException, "class " + isa.name() + " makes no instances");
        return isa.allocate_();
    }

private:
    using MethodList = std::vector<std::pair<Sel, Method>>;

    MethodList Flatten(const MethodList& inherited, const std::vector<std::pair<std::string, Method>>& own) {
        std::map<Sel, Method> merged(inherited.begin(), inherited.end());
        for (const auto& [name, method] : own)
            merged[registerSelector(name)] = method;
        return MethodList(merged.begin(), merged.end());
    }

    std::mutex classMutex_;
    std::unordered_map<std::string, std::unique_ptr<Class>> classes_;
    std::mutex selectorMutex_;
    std::unordered_map<std::string, Sel> selectors_;
    std::vector<std::string> names_;
    std::mutex tableMutex_;
    ObjectTable table_{kFirstId};
};

bool Class::isKindOf(const Class& other) const {
    for (const Class* cls = this; cls; cls = cls->superclass_) {
        if (cls == &other)
            return true;
    }
    return false;
}

const Class* RegisterClass(ClassDefinition definition) {
    return Runtime::Shared().registerClass(std::move(definition));
}

Id GetClass(std::string_view name) {
    const Class* cls = Runtime::Shared().lookUpClass(name);
    return cls ? cls->id() : 0;
}

const Class* LookUpClass(std::string_view name) {
    return Runtime::Shared().lookUpClass(name);
}

Sel RegisterSelector(std::string_view name) {
    return Runtime::Shared().registerSelector(name);
}

std::string SelectorName(Sel selector) {
    return Runtime::Shared().selectorName(selector);
}

namespace {

// The receiver's object, held for the send, and the method for the selector; raises for an
// id that names no living object and for a selector the receiver does not answer.
Method LookUpSend(Id receiver, Sel selector, std::shared_ptr<Object>& target) {
    CachedLookup* cached = CachedLookupFor(receiver, selector);
    const uint64_t seen = removals.load(std::memory_order_acquire);
    if (cached && cached->receiver == receiver && cached->selector == selector && cached->removals == seen) {
        target = cached->object.lock();
        if (target)
            return cached->method;
    }
    target = Runtime::Shared().find(receiver);
    if (!target)
        Raise(kInvalidArgumentException, "message sent to the released or unknown object " + Hex(receiver));
    const Method method = Runtime::FindMethod(*target, selector);
    if (!method) {
        const std::string name = SelectorName(selector);
        Raise(kInvalidArgumentException, "unrecognized selector \"" + (name.empty() ? Hex(selector) : name) +
                                             "\" sent to " + target->isa().name() + " " + Hex(receiver));
    }
    if (cached)
        *cached = CachedLookup{receiver, selector, seen, target, method};
    return method;
}

} // namespace

Arg Send(Id receiver, Sel selector, std::span<const Arg> args) {
    if (receiver == 0)
        return 0;
    if (args.size() > kMaxArguments)
        Raise(kInvalidArgumentException, std::to_string(args.size()) + " arguments: at most six are sent");
    std::shared_ptr<Object> target;
    const Method method = LookUpSend(receiver, selector, target);
    try {
        return method(Message{receiver, *target, selector, args});
    } catch (const HandlerUnwind&) {
        throw;
    } catch (const UncaughtException&) {
        throw;
    } catch (const std::exception& failure) {
        // A method's own C++ failure reaches the sender as the runtime's exception.
        Raise(kInternalInconsistencyException, failure.what());
    }
}

Id Insert(std::unique_ptr<Object> object, const Class& isa) {
    return Runtime::Shared().insert(std::move(object), isa, false);
}

Id InsertShared(std::shared_ptr<Object> object, const Class& isa) {
    return Runtime::Shared().insert(std::move(object), isa, false);
}

Id InsertImmortal(std::unique_ptr<Object> object, const Class& isa) {
    return Runtime::Shared().insert(std::move(object), isa, true);
}

std::shared_ptr<Object> Find(Id id) {
    return id == 0 ? nullptr : Runtime::Shared().find(id);
}

void Retain(Id id) {
    if (id != 0 && !Runtime::Shared().retain(id))
        Raise(kInvalidArgumentException, "retain sent to the released or unknown object " + Hex(id));
}

void Release(Id id) {
    if (id != 0 && !Runtime::Shared().release(id))
        Raise(kInvalidArgumentException, "release sent to the released or unknown object " + Hex(id));
}

bool TryRelease(Id id) {
    return id == 0 || Runtime::Shared().release(id);
}

void TryReleaseEach(std::span<const Id> ids) {
    Runtime::Shared().releaseEach(ids);
}

int64_t RetainCount(Id id) {
    if (id == 0)
        return 0;
    const int64_t count = Runtime::Shared().retainCount(id);
    if (count < 0)
        Raise(kInvalidArgumentException, "retainCount sent to the released or unknown object " + Hex(id));
    return count;
}

size_t LiveObjectCount() {
    return Runtime::Shared().liveObjectCount();
}

bool ApplicationLoad() {
    Runtime::Shared();
    return true;
}

std::unique_ptr<Object> AllocateInstance(const Object& classObject) {
    return Runtime::Allocate(classObject);
}

} // namespace platform::objrt
