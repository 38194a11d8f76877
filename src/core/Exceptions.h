#pragma once
// The kinds of error the program raises. Each derives virtually from RuntimeException so
// that a class may belong to two kinds and still be one RuntimeException; the fatal
// message of an uncaught exception is chosen by its kind (ExceptionReport).
#include "core/RuntimeException.h"

#include <memory>

class NSObject;

// An Objective-C exception that escaped a call through the database bridge.
class CocoaException : public virtual RuntimeException {
public:
    using RuntimeException::RuntimeException;
    // The bridge's: `exceptionObject` wraps the raised object and keeps it retained until the
    // last copy of this exception goes.
    explicit CocoaException(std::shared_ptr<NSObject> exceptionObject)
        : exceptionObject_(std::move(exceptionObject)) {}

    // Null for an exception the bridge did not raise.
    NSObject* ExceptionObject() const { return exceptionObject_.get(); }

private:
    std::shared_ptr<NSObject> exceptionObject_;
};

// One kind of error of the framework, told apart by its tag type.
template <class Tag>
class ExceptionKind : public virtual RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

using IllegalCastException = ExceptionKind<struct IllegalCastTag>;
using KeyNotFoundException = ExceptionKind<struct KeyNotFoundTag>;
using NilObjectException = ExceptionKind<struct NilObjectTag>;
using OutOfBoundsException = ExceptionKind<struct OutOfBoundsTag>;
using OutOfMemoryException = ExceptionKind<struct OutOfMemoryTag>;
using RegExException = ExceptionKind<struct RegExTag>;
using ShellNotRunningException = ExceptionKind<struct ShellNotRunningTag>;
using StackOverflowException = ExceptionKind<struct StackOverflowTag>;
using TypeMismatchException = ExceptionKind<struct TypeMismatchTag>;
using UnsupportedFormatException = ExceptionKind<struct UnsupportedFormatTag>;
