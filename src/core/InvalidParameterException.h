#pragma once
// An argument was rejected; the message says which and why.
#include <QString>
#include <stdexcept>

class InvalidParameterException : public std::runtime_error {
public:
    explicit InvalidParameterException(const QString& message);
    // The message becomes "<className>.<methodName>: <message>."
    InvalidParameterException(const QString& className, const QString& methodName, const QString& message);

    QString Message() const { return QString::fromUtf8(what()); }
};
