/*
 * Defines the root class, whose reference-counting methods pass on to the runtime's own functions,
 * and hands the built-in classes to the runtime while it is being set up.
 */
#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"

namespace platform::objrt {

namespace {

// The receiver is a class object, and its isa is the class it stands for. The new object starts
// with one reference, which belongs to the sender.
Arg Alloc(const Message& message) {
    return Insert(AllocateInstance(message.object), message.object.isa());
}

Arg InitMethod(const Message& message) {
    return message.self;
}

Arg RetainMethod(const Message& message) {
    Retain(message.self);
    return message.self;
}

Arg ReleaseMethod(const Message& message) {
    Release(message.self);
    return 0;
}

// Takes no reference of its own: the pool's later release uses up one the sender already had.
Arg AutoreleaseMethod(const Message& message) {
    Autorelease(message.self);
    return message.self;
}

Arg RetainCountMethod(const Message& message) {
    return RetainCount(message.self);
}

ClassDefinition RootClassDefinition() {
    ClassDefinition root;
    root.name = "NSObject";
    root.allocate = [] { return std::make_unique<Object>(); };
    root.instanceMethods = {{"init", InitMethod},
                            {"retain", RetainMethod},
                            {"release", ReleaseMethod},
                            {"autorelease", AutoreleaseMethod},
                            {"retainCount", RetainCountMethod}};
    // Class objects answer the same, and retain and release leave them alone.
    root.classMethods = root.instanceMethods;
    // Added after the copy, so classes answer it and instances do not.
    root.classMethods.emplace_back("alloc", Alloc);
    return root;
}

} // namespace

void RegisterFoundationClasses(const std::function<void(ClassDefinition)>& add) {
    // The root goes first, because a class whose superclass is not yet registered is refused and
    // inherited methods are copied at registration.
    add(RootClassDefinition());
    add(StringClassDefinition());
    add(NumberClassDefinition());
    add(ArrayClassDefinition());
    add(ExceptionClassDefinition());
    add(LockClassDefinition());
    add(AutoreleasePoolClassDefinition());
    add(BundleClassDefinition());
    add(ThreadClassDefinition());
}

} // namespace platform::objrt
