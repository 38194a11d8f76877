/*
 * Implements the runtime's NSArray as a vector of ids, with helpers that let C++ code build an
 * array or read one. Both the message method and C++ callers create arrays through the same
 * function, which retains the elements, registers the object and autoreleases it. The array's
 * destructor gives those references back.
 */
#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"

namespace platform::objrt {

namespace {

// Holds one reference to each element, given back when the array goes.
class ArrayObject : public Object {
public:
    std::vector<Id> elements;
    ~ArrayObject() override {
        for (Id element : elements)
            TryRelease(element);
    }
};

// arrayWithObjects:count: takes the address of `count` ids.
Arg ArrayWithObjectsCount(const Message& message) {
    const auto* ids = reinterpret_cast<const Id*>(message.args.size() > 0 ? message.args[0] : 0);
    const Arg count = message.args.size() > 1 ? message.args[1] : 0;
    // A count of 0 passes even with a null address and gives an empty array; a negative one must
    // stop here, as the cast to size_t would make it huge.
    if (count < 0 || (count > 0 && !ids))
        Raise(kInvalidArgumentException, "arrayWithObjects:count: with no objects to take");
    return NewArray(std::span<const Id>(ids, size_t(count)));
}

Arg Count(const Message& message) {
    return Arg(Receiver<ArrayObject>(message).elements.size());
}

Arg ObjectAtIndex(const Message& message) {
    const std::vector<Id>& elements = Receiver<ArrayObject>(message).elements;
    // A missing argument becomes -1 and so raises like any index out of range; with 3 elements, 0
    // to 2 pass.
    const Arg index = message.args.empty() ? -1 : message.args[0];
    if (index < 0 || index >= Arg(elements.size()))
        Raise(kInvalidArgumentException, "objectAtIndex: " + std::to_string(index) + " beyond the array's " +
                                             std::to_string(elements.size()) + " objects");
    return elements[size_t(index)];
}

} // namespace

ClassDefinition ArrayClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSArray";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<ArrayObject>(); };
    definition.instanceMethods = {{"count", Count}, {"objectAtIndex:", ObjectAtIndex}};
    definition.classMethods = {{"arrayWithObjects:count:", ArrayWithObjectsCount}};
    return definition;
}

Id NewArray(std::span<const Id> elements) {
    static const Class* arrayClass = LookUpClass("NSArray");
    auto array = std::make_shared<ArrayObject>();
    for (Id element : elements) {
        if (element == 0)
            Raise(kInvalidArgumentException, "a nil object cannot stand in an array");
        // An id that occurs twice is retained twice, matching the destructor's release per entry.
        // If a later nil raises, unwinding destroys the unfinished array, which releases what it
        // took so far.
        Retain(element);
        array->elements.push_back(element);
    }
    const Id id = InsertShared(std::move(array), *arrayClass);
    Autorelease(id);
    return id;
}

std::vector<Id> ArrayElements(Id array) {
    // Keeps the array alive while its elements are copied; the ids returned carry no references of
    // their own.
    const std::shared_ptr<Object> object = Find(array);
    const auto* found = dynamic_cast<const ArrayObject*>(object.get());
    if (!found)
        Raise(kInvalidArgumentException, array ? "an object that is no NSArray where an array is needed"
                                               : "a nil array where an array is needed");
    return found->elements;
}

} // namespace platform::objrt
