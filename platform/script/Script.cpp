#include "script/Script.h"

#include "script/Compiler.h"

namespace platform::script {

bool Script::Precompile() {
    static const ContextBindings kNoContext;
    program_ = Compile(Source, Context ? *Context : kNoContext, CompilerError);
    return program_.has_value();
}

} // namespace platform::script
