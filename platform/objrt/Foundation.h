#pragma once
// The Foundation classes every program of the runtime finds: NSObject (the root: alloc,
// init, retain, release, autorelease, retainCount), NSString, NSNumber, NSArray, NSException,
// NSLock, NSAutoreleasePool, NSBundle and NSThread; and helpers for methods that answer them.
#include "objrt/Runtime.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::objrt {

// A new autoreleased NSString holding `text` (UTF-8).
Id NewString(std::string text);
// The text of an NSString; raises when the id is nil or names no string.
std::string StringValue(Id string);
// The same without a copy: valid while `holder` keeps the string.
std::string_view StringView(Id string, std::shared_ptr<Object>& holder);
// A string whose one reference is the caller's, and whose text its owner may replace: for an
// answer the receiver reuses ("valid until the next such message"), so that reading many
// values leaves nothing behind in the pool.
Id NewOwnedString();
void ReplaceStringValue(Object& string, std::string_view text); // the object Find gives
// The same without a copy: the string's value becomes `text`, whose bytes (a NUL after them)
// stay unchanged for as long as `owner` lives, which the string keeps alive meanwhile.
void ViewStringValue(Object& string, std::string_view text, const std::shared_ptr<const void>& owner);

// A new autoreleased NSNumber, and the value of one (none for any other id).
Id NewNumber(int64_t value);
std::optional<int64_t> NumberValue(Id number);
// A new autoreleased NSArray retaining the elements (a nil element raises), and its elements.
Id NewArray(std::span<const Id> elements);
std::vector<Id> ArrayElements(Id array);

// For the runtime: registers the classes above through `add`, root first.
void RegisterFoundationClasses(const std::function<void(ClassDefinition)>& add);
// For the root class's "alloc": a new instance of the class object's class.
std::unique_ptr<Object> AllocateInstance(const Object& classObject);

} // namespace platform::objrt
