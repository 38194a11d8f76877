#pragma once
// A small object runtime in the manner of the Objective-C one: classes found by name,
// interned selectors, message sends with up to six 64-bit arguments, reference counts and
// per-thread autorelease pools. Objects live in one table under 64-bit ids that are never
// reused, so a message to a released or unknown id raises instead of touching freed
// memory. Every function here is safe to call from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::objrt {

using Id = int64_t;  // an object or class; 0 is nil
using Sel = int64_t; // an interned selector; 0 is none
using Arg = int64_t; // a message argument or answer: a number, 0 or 1, an id or an address

constexpr size_t kMaxArguments = 6;

class Class;

// The base of every object the runtime holds. Subclasses keep their own state.
class Object {
public:
    virtual ~Object() = default;
    const Class& isa() const { return *isa_; }

private:
    friend class Runtime;
    const Class* isa_ = nullptr;
    bool isClassObject_ = false;
};

// One message as its method sees it. `object` stays alive for the whole call, even when
// another thread releases the receiver meanwhile.
struct Message {
    Id self;
    Object& object;
    Sel selector;
    std::span<const Arg> args;

    // The argument at index, or 0 (nil, false, no number) where the sender passed fewer.
    Arg ArgOrZero(size_t index) const { return index < args.size() ? args[index] : 0; }
};
using Method = Arg (*)(const Message& message);

struct ClassDefinition {
    std::string name;
    std::string superclass; // empty: a root class
    // Makes a new, empty instance for "alloc"; empty: the superclass's.
    std::function<std::unique_ptr<Object>()> allocate;
    std::vector<std::pair<std::string, Method>> instanceMethods;
    std::vector<std::pair<std::string, Method>> classMethods;
};

class Class {
public:
    const std::string& name() const { return name_; }
    const Class* superclass() const { return superclass_; }
    Id id() const { return id_; }
    bool isKindOf(const Class& other) const;

private:
    friend class Runtime;
    std::string name_;
    const Class* superclass_ = nullptr;
    Id id_ = 0;
    std::function<std::unique_ptr<Object>()> allocate_;
    // Flattened with the superclass's methods, so that a look-up is one search.
    std::vector<std::pair<Sel, Method>> instanceMethods_;
    std::vector<std::pair<Sel, Method>> classMethods_;
};

// Registers a class whose superclass is already registered; the class is complete and
// unchangeable from here on. Null when the name is taken, empty, or the superclass unknown.
const Class* RegisterClass(ClassDefinition definition);
// The class object's id, 0 when no class has that name.
Id GetClass(std::string_view name);
const Class* LookUpClass(std::string_view name);

// The selector of `name`, the same value for the same name on every call; 0 for an empty name.
Sel RegisterSelector(std::string_view name);
// The name of a registered selector, empty for any other value.
std::string SelectorName(Sel selector);

// Sends a message. A nil receiver answers 0 and runs nothing. More than six arguments, an
// id that names no living object and a selector the receiver does not answer raise.
Arg Send(Id receiver, Sel selector, std::span<const Arg> args = {});

// Puts a new object into the table with one reference, owned by the caller.
Id Insert(std::unique_ptr<Object> object, const Class& isa);
// The same for an object made by std::make_shared: one allocation where many are made.
Id InsertShared(std::shared_ptr<Object> object, const Class& isa);
// Puts an object into the table that retain and release leave alone (a shared instance).
Id InsertImmortal(std::unique_ptr<Object> object, const Class& isa);
// The living object of an id, null for nil and for released or unknown ids.
std::shared_ptr<Object> Find(Id id);

// Reference counts. Retain and Release raise for a released or unknown id; an object is
// destroyed when its last reference goes (once any message it is running has returned).
void Retain(Id id);
void Release(Id id);
// Release for the runtime's own clean-up paths: false, and nothing raised, for an id that
// names no living object.
bool TryRelease(Id id);
// TryRelease for each id in order, for a pool's drain: the table's lock is taken once for
// many ids rather than once each, and the objects whose last reference went are destroyed
// in order once it is given back.
void TryReleaseEach(std::span<const Id> ids);
// The count, INT64_MAX for class objects and shared instances.
int64_t RetainCount(Id id);
// Hands one reference to the calling thread's innermost autorelease pool. Without a pool
// the reference is never given back: the object lives on rather than going too early.
void Autorelease(Id id);
// How many objects the table holds (tests watch it for leaks).
size_t LiveObjectCount();

// Makes the runtime ready; loading it twice does nothing. Answers true.
bool ApplicationLoad();

} // namespace platform::objrt
