#pragma once
// Compiles a controller script: its source bytes against the operations and properties of
// its context. Any byte sequence compiles or is refused with errors; nothing in the source
// can crash the compiler, exhaust its stack or make it loop.
#include "script/Bytecode.h"
#include "script/ContextBindings.h"
#include "script/Diagnostics.h"

#include <optional>
#include <string_view>

namespace platform::script {

// The program, or no value when at least one error was reported through `onError` (at most
// Diagnostics::kMaxErrors of them, in the order of their lines, after the compile has ended).
std::optional<Program> Compile(std::string_view source, const ContextBindings& context,
                               const CompileErrorHandler& onError);

} // namespace platform::script
