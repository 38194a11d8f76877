#pragma once
// What the program tells about an exception that nobody caught: the stack dump for the
// console and the text of the fatal message.
#include <QDateTime>
#include <QStringList>
#include <exception>

namespace ExceptionReport {

// The console lines of the dump: the opening marker with the date and time in the
// locale's long forms, one line per stack entry, the closing marker.
QStringList StackDump(const QStringList& stack, const QDateTime& when);

// The stack the exception carries; empty for exceptions that carry none.
QStringList StackOf(std::exception_ptr error);

// The prefix of its kind ("A NilObjectException has occured. ") followed by its message.
// The kinds are tested in a fixed order and the first that matches wins; the standard
// library's equivalents (std::bad_alloc, std::out_of_range, std::bad_cast) count as the
// framework's kind.
QString FatalMessage(std::exception_ptr error);

} // namespace ExceptionReport
