#pragma once
// The call stack of the running thread, as text for the console.
#include <QStringList>

namespace StackTrace {

// One entry per frame, innermost first, not counting this function: the demangled
// function name where the dynamic symbol table knows it (the program links with
// -rdynamic), otherwise the module and the offset in it ("libfoo.so+0x1a2b").
QStringList Capture();

} // namespace StackTrace
