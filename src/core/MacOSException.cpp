/*
 * Composes the message, as in "Open returned error -43", and keeps both values readable.
 */
#include "core/MacOSException.h"

MacOSException::MacOSException(const QString& functionName, int errorCode)
    : RuntimeException(functionName + QStringLiteral(" returned error ") + QString::number(errorCode)),
      pOSError(errorCode), pFunctionName(functionName) {}
