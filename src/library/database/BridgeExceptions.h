#pragma once
// The bridge's own exceptions besides CocoaException (core/Exceptions.h): a class or a
// selector the runtime does not know.
#include "core/RuntimeException.h"

class CocoaUnregisteredClassException : public RuntimeException {
public:
    explicit CocoaUnregisteredClassException(const QString& className) : className_(className) {}
    const QString& ClassName() const { return className_; }

private:
    QString className_;
};

class CocoaUnregisteredSelectorException : public RuntimeException {
public:
    explicit CocoaUnregisteredSelectorException(const QString& selector) : selector_(selector) {}
    const QString& Selector() const { return selector_; }

private:
    QString selector_;
};
