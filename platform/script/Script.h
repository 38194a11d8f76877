#pragma once
// A script of the controller script engine: its source, the context it is compiled against,
// and its compiled program. Compile errors are delivered to the compile-error event one by one,
// each with its line (the index of the CR-separated piece of the source that holds it), its
// number and its message.
#include "script/Bytecode.h"
#include "script/ContextBindings.h"
#include "script/Diagnostics.h"
#include "script/Machine.h"
#include "script/MachineCode.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::script {

enum class ScriptState { Idle, Running };

// The run-time error event: the line the run ended at and what ended it.
using RuntimeErrorHandler = std::function<void(int line, const RuntimeError& error)>;

class Script {
public:
    std::string Source;                       // the bytes to compile, taken unchanged
    const ContextBindings* Context = nullptr; // must outlive the compiled program's use
    CompileErrorHandler CompilerError;        // the compile-error event
    ScriptHost* Host = nullptr;               // answers Context's operations while running
    RuntimeErrorHandler RuntimeErrorEvent;    // raised once when a run ends in an error
    int64_t StepBudget = kStepBudget;         // steps a run may take (a nested run has its own)
    // The time and bytes an outermost run and the runs it starts may spend together; a run
    // started inside another shares that one's budget.
    RunLimits Limits;

    // Compiles Source against Context; true on success. A failed compile leaves no program.
    // Without a context the script sees no operation or property.
    bool Precompile();
    bool IsCompiled() const { return program_ != nullptr; }
    // Precondition: IsCompiled().
    const Program& CompiledProgram() const { return program_->program; }

    // Runs the compiled program to its end (nothing when not compiled); false when a run-time
    // error ended it, after the run-time error event. Never throws: what a host operation
    // throws ends the run as a run-time error at the line of the call.
    bool Run();
    // Running for exactly as long as a run of this script (also a nested one) lasts.
    ScriptState State() const { return activeRuns_ > 0 ? ScriptState::Running : ScriptState::Idle; }

private:
    int activeRuns_ = 0;
    // Shared with the runs under way, so that compiling again during a run leaves it intact.
    std::shared_ptr<const PreparedProgram> program_;
};

} // namespace platform::script
