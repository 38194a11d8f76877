/*
 * Compiles a script into a shared, immutable program and runs it inside a budget scope, reporting
 * a run-time error through the event and a false result.
 */
#include "script/Script.h"

#include "script/Compiler.h"

#include <optional>

namespace platform::script {

bool Script::Precompile() {
    static const ContextBindings kNoContext;
    std::optional<Program> program = Compile(Source, Context ? *Context : kNoContext, CompilerError);
    program_ = program ? std::make_shared<const PreparedProgram>(Prepare(std::move(*program))) : nullptr;
    return program_ != nullptr;
}

bool Script::Run() {
    if (!program_)
        return true;
    const std::shared_ptr<const PreparedProgram> program = program_;
    ++activeRuns_;
    std::optional<RuntimeError> error;
    {
        // The block closes the scope before the event is raised, so an outermost run's handler is
        // not charged to the budget that just ended.
        RunBudget::Scope budget(Limits);
        error = Execute(*program, Host, budget.Budget(), StepBudget);
    }
    --activeRuns_;
    if (!error)
        return true;
    if (RuntimeErrorEvent) {
        try {
            RuntimeErrorEvent(error->line, *error);
        } catch (...) {
            // the handler's own failure must not escape a run
        }
    }
    return false;
}

} // namespace platform::script
