/*
 * Stores the message also as UTF-8, so the pointer from what() lasts with the exception.
 */
#include "core/RuntimeException.h"

#include "core/StackTrace.h"

RuntimeException::RuntimeException(const QString& message)
    : RuntimeException(message, StackTrace::Capture()) {}

RuntimeException::RuntimeException(const QString& message, const QStringList& stack)
    : message_(message), utf8_(message.toUtf8()), stack_(stack) {}
