#include "objrt/Exceptions.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::objrt {

namespace {

class ExceptionObject : public Object {
public:
    std::string name;
    std::string reason;
};

// The thread's handler chain, newest last. Plain arrays, so that the chain still works while
// the program ends (wrappers in globals are released after thread-local objects are gone).
// At fixed offsets (the platform library is loaded with the program): every guarded send
// adds and removes a record.
constexpr size_t kMaxHandlers = 256;
[[gnu::tls_model("initial-exec")]] thread_local NSHandler2* handlers[kMaxHandlers];
[[gnu::tls_model("initial-exec")]] thread_local size_t handlerCount = 0;

Arg Name(const Message& message) {
    return NewString(Receiver<ExceptionObject>(message).name);
}

Arg Reason(const Message& message) {
    return NewString(Receiver<ExceptionObject>(message).reason);
}

const ExceptionObject* AsException(const std::shared_ptr<Object>& object) {
    return dynamic_cast<const ExceptionObject*>(object.get());
}

} // namespace

ClassDefinition ExceptionClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSException";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<ExceptionObject>(); };
    definition.instanceMethods = {{"name", Name}, {"reason", Reason}};
    return definition;
}

void Raise(const std::string& name, const std::string& reason) {
    static const Class* exceptionClass = LookUpClass("NSException");
    auto exception = std::make_unique<ExceptionObject>();
    exception->name = name;
    exception->reason = reason;
    const Id id = Insert(std::move(exception), *exceptionClass);
    Autorelease(id);
    if (handlerCount == 0)
        throw UncaughtException(id, name, reason);
    NSHandler2* record = handlers[--handlerCount];
    record->exceptionRef = id;
    throw HandlerUnwind{record};
}

std::string ExceptionName(Id exception) {
    const std::shared_ptr<Object> object = Find(exception);
    return AsException(object) ? AsException(object)->name : std::string();
}

std::string ExceptionReason(Id exception) {
    const std::shared_ptr<Object> object = Find(exception);
    return AsException(object) ? AsException(object)->reason : std::string();
}

void AddHandler2(NSHandler2* record) {
    // Only a runaway recursion of guarded sends nests this deep.
    if (handlerCount == kMaxHandlers) {
        std::fputs("objrt: more than 256 nested exception handlers\n", stderr);
        std::abort();
    }
    handlers[handlerCount++] = record;
}

void RemoveHandler2(NSHandler2* record) {
    if (handlerCount > 0 && handlers[handlerCount - 1] == record) {
        --handlerCount; // the usual case: the newest record, at the end of its send
        return;
    }
    NSHandler2** end = handlers + handlerCount;
    NSHandler2** found = std::find(handlers, end, record);
    if (found == end)
        return;
    std::copy(found + 1, end, found);
    --handlerCount;
}

} // namespace platform::objrt
