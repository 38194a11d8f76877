#pragma once
// Builds the syntax tree of a controller script from its tokens. Errors are reported to the
// diagnostics and parsing carries on at the next line; nesting deeper than kMaxNesting (blocks,
// parentheses, operators) is error 5 and ends the compile, so no input can exhaust the stack.
#include "script/Ast.h"
#include "script/Diagnostics.h"
#include "script/Token.h"

#include <vector>

namespace platform::script {

inline constexpr int kMaxNesting = 256;

// Throws CompileStopped when the compile must end (error limit, nesting too deep).
ScriptFile Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics);

} // namespace platform::script
