#pragma once
// The definitions of the Foundation classes, one per file, gathered by the root class's file.
#include "objrt/Runtime.h"

namespace platform::objrt {

ClassDefinition StringClassDefinition();
ClassDefinition NumberClassDefinition();
ClassDefinition ArrayClassDefinition();
ClassDefinition ExceptionClassDefinition();
ClassDefinition LockClassDefinition();
ClassDefinition AutoreleasePoolClassDefinition();
ClassDefinition BundleClassDefinition();
ClassDefinition ThreadClassDefinition();

// The object a method runs on, as its own class; raises when it is of another class.
template <typename T>
T& Receiver(const Message& message);

} // namespace platform::objrt

#include "objrt/Exceptions.h"

#include <typeinfo>

namespace platform::objrt {

template <typename T>
T& Receiver(const Message& message) {
    // Most receivers are of exactly the class their methods expect: a comparison of types
    // instead of a search of the class tree on every send.
    if (typeid(message.object) == typeid(T))
        return static_cast<T&>(message.object);
    auto* object = dynamic_cast<T*>(&message.object);
    if (!object)
        Raise(kInvalidArgumentException,
              "a " + message.object.isa().name() + " cannot answer " + SelectorName(message.selector));
    return *object;
}

} // namespace platform::objrt
