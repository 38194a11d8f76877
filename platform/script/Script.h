#pragma once
// A script of the controller script engine: its source, the context it is compiled against,
// and its compiled program. Compile errors are delivered to the compile-error event one by one,
// each with its line (the index of the CR-separated piece of the source that holds it), its
// number and its message.
#include "script/Bytecode.h"
#include "script/ContextBindings.h"
#include "script/Diagnostics.h"

#include <optional>
#include <string>

namespace platform::script {

class Script {
public:
    std::string Source;                       // the bytes to compile, taken unchanged
    const ContextBindings* Context = nullptr; // must outlive the compiled program's use
    CompileErrorHandler CompilerError;        // the compile-error event

    // Compiles Source against Context; true on success. A failed compile leaves no program.
    // Without a context the script sees no operation or property.
    bool Precompile();
    bool IsCompiled() const { return program_.has_value(); }
    // Precondition: IsCompiled().
    const Program& CompiledProgram() const { return *program_; }

private:
    std::optional<Program> program_;
};

} // namespace platform::script
