#pragma once
// The Foundation classes every program of the runtime finds: NSObject (the root: alloc,
// init, retain, release, autorelease, retainCount), NSString, NSException, NSLock,
// NSAutoreleasePool, NSBundle and NSThread; and helpers for methods that answer strings.
#include "objrt/Runtime.h"

#include <functional>
#include <string>

namespace platform::objrt {

// A new autoreleased NSString holding `text` (UTF-8).
Id NewString(std::string text);
// The text of an NSString; raises when the id is nil or names no string.
std::string StringValue(Id string);

// For the runtime: registers the classes above through `add`, root first.
void RegisterFoundationClasses(const std::function<void(ClassDefinition)>& add);
// For the root class's "alloc": a new instance of the class object's class.
std::unique_ptr<Object> AllocateInstance(const Object& classObject);

} // namespace platform::objrt
