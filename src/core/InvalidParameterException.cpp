/*
 * Both constructors end in RuntimeException's message; the three-part one first joins its parts
 * and delegates to the other.
 */
#include "core/InvalidParameterException.h"

InvalidParameterException::InvalidParameterException(const QString& message) : RuntimeException(message) {}

InvalidParameterException::InvalidParameterException(const QString& className, const QString& methodName,
                                                     const QString& message)
    : InvalidParameterException(className + QLatin1Char('.') + methodName + QStringLiteral(": ") + message +
                                QLatin1Char('.')) {}
