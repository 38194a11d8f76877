#pragma once
// An argument was rejected; the message says which and why.
#include "core/RuntimeException.h"

#include <QString>

class InvalidParameterException : public RuntimeException {
public:
    explicit InvalidParameterException(const QString& message);
    // The message becomes "<className>.<methodName>: <message>."
    InvalidParameterException(const QString& className, const QString& methodName, const QString& message);
};
