/*
 * Runs a script through tokenizer, parser and code generator, with one Diagnostics shared by the
 * last two.
 */
#include "script/Compiler.h"

#include "script/CodeGenerator.h"
#include "script/Lexer.h"
#include "script/Parser.h"

namespace platform::script {

std::optional<Program> Compile(std::string_view source, const ContextBindings& context,
                               const CompileErrorHandler& onError) {
    Diagnostics diagnostics;
    std::optional<Program> program;
    try {
        ScriptFile file = Parse(Tokenize(source), diagnostics);
        program = CodeGenerator(context, diagnostics).Generate(file);
    } catch (const CompileStopped&) {
    }
    // A compile stopped at the error limit has a nonzero count, so it never passes for a success;
    // a program generated despite errors is dropped below.
    if (diagnostics.Count() == 0)
        return program;
    diagnostics.Deliver(onError);
    return std::nullopt;
}

} // namespace platform::script
