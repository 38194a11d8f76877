#pragma once
// The machine that runs a compiled program. A run keeps everything it changes in its own
// frames, so a host operation may run another program (or this one) to its end before it
// returns. Each run is bounded: a budget of steps (jumps back, calls and host calls), a depth
// of nested calls, the size of each string and array, and the wall time and bytes held of
// the budget it shares with the runs around it (RunBudget.h).
#include "script/Bytecode.h"
#include "script/RunBudget.h"
#include "script/Value.h"

#include <cstdint>
#include <exception>
#include <span>
#include <string>

namespace platform::script {

// What the running script reaches on its context object, by the ids of its ContextBindings.
// An operation or property may throw: the run ends with a run-time error at its line.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Arguments arrive in the declared parameter types (a variadic tail as Variants); the
    // result must be of the declared result type (ignored for an operation without one).
    virtual Value CallOperation(int id, std::span<Value> arguments) = 0;
    virtual Value GetProperty(int id) = 0;
    virtual void SetProperty(int id, Value value) = 0;
};

enum class RuntimeErrorKind {
    DivisionByZero,
    IndexOutOfBounds,
    TypeMismatch,
    StepBudgetExhausted,
    CallDepthExceeded,
    StringTooLong,
    ArrayTooLarge,
    OutOfMemory, // the machine could not get the memory a string or an array needed
    TimeBudgetExhausted,
    MemoryBudgetExhausted,
    Stopped, // every run was stopped: the program is quitting
    HostException,
};

struct RuntimeError {
    RuntimeErrorKind kind = RuntimeErrorKind::TypeMismatch;
    int line = 0;
    std::exception_ptr hostException; // what a host operation threw, for HostException
};

// "division by zero", "step budget exhausted", ...; a host exception adds what it says.
std::string RuntimeErrorText(const RuntimeError& error);

inline constexpr int64_t kStepBudget = 10'000'000;
inline constexpr int kMaxCallDepth = 256;

struct PreparedProgram;

// Runs the program's body to its end within `budget`; the error that ended it early, if any.
// Never throws. `stepBudget` is the number of steps after which this run (alone) ends with
// StepBudgetExhausted.
std::optional<RuntimeError> Execute(const PreparedProgram& program, ScriptHost* host, RunBudget& budget,
                                    int64_t stepBudget = kStepBudget);

} // namespace platform::script
