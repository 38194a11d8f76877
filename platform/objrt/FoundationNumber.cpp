/*
 * Boxes a 64-bit integer as a runtime object and reads it back. Both the class method and C++
 * callers make numbers through NewNumber, which enters the object in the table and leaves its one
 * reference to the thread's innermost pool.
 */
#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"

namespace platform::objrt {

namespace {

class NumberObject : public Object {
public:
    int64_t value = 0;
};

Arg NumberWithLongLong(const Message& message) {
    return NewNumber(message.args.empty() ? 0 : message.args[0]);
}

Arg LongLongValue(const Message& message) {
    return Receiver<NumberObject>(message).value;
}

} // namespace

ClassDefinition NumberClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSNumber";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<NumberObject>(); };
    definition.instanceMethods = {{"longLongValue", LongLongValue}};
    definition.classMethods = {{"numberWithLongLong:", NumberWithLongLong}};
    return definition;
}

Id NewNumber(int64_t value) {
    // The look-up itself starts the runtime, which registers the class, so the pointer is there
    // from the first call on.
    static const Class* numberClass = LookUpClass("NSNumber");
    auto number = std::make_shared<NumberObject>();
    number->value = value;
    const Id id = InsertShared(std::move(number), *numberClass);
    Autorelease(id);
    return id;
}

// Gives nullopt instead of raising for nil, a released id or an object of another class, since the
// cast of a null pointer is null too.
std::optional<int64_t> NumberValue(Id number) {
    const std::shared_ptr<Object> object = Find(number);
    const auto* found = dynamic_cast<const NumberObject*>(object.get());
    return found ? std::optional<int64_t>(found->value) : std::nullopt;
}

} // namespace platform::objrt
