#pragma once
// Checks of a compiled program that hold for every script, whatever it does: what a machine
// may rely on without checking it again at run time. They fail the current test (use them in
// ASSERT_NO_FATAL_FAILURE); `source` names the script in the failure.
#include "script/Bytecode.h"
#include "script/ContextBindings.h"

#include <string>

namespace scripttest {

// Every index an instruction carries points inside its table.
void ExpectRunnable(const platform::script::Program& program,
                    const platform::script::ContextBindings& context, const std::string& source);
// Every path through each function keeps the stack within 0 and the function's maxStack,
// reaches each instruction with one depth, stays inside the function, and leaves it with an
// empty stack (a Function with just its result).
void ExpectBalancedStacks(const platform::script::Program& program, const std::string& source);

} // namespace scripttest
