#pragma once
// Exceptions of the runtime. An exception is an object of class "NSException" with a name
// and a reason. Raising one while a handler record is registered on the thread stores the
// exception's id in the newest record, takes that record off and unwinds to it as a
// `HandlerUnwind`; with no record registered it unwinds as an `UncaughtException`.
#include "objrt/NSHandler2.h"
#include "objrt/Runtime.h"

#include <stdexcept>
#include <string>

namespace platform::objrt {

// Names the runtime's own exceptions carry.
inline constexpr const char* kInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* kInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* kLockException = "NSLockException";

// Unwinds from a raise to the send that registered `record`.
struct HandlerUnwind {
    NSHandler2* record;
};

class UncaughtException : public std::runtime_error {
public:
    UncaughtException(Id exception, const std::string& name, const std::string& reason)
        : std::runtime_error(name + ": " + reason), exception_(exception) {}
    Id exception() const { return exception_; }

private:
    Id exception_;
};

// Makes a new exception object (autoreleased) and raises it.
[[noreturn]] void Raise(const std::string& name, const std::string& reason);
// The name and reason of an exception object; empty for any other id.
std::string ExceptionName(Id exception);
std::string ExceptionReason(Id exception);

// The handler chain of the calling thread. Removing a record that a raise already took off
// (or that was never added) does nothing.
void AddHandler2(NSHandler2* record);
void RemoveHandler2(NSHandler2* record);

} // namespace platform::objrt
