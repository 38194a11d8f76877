/*
 * Turns a parsed script into one Program, whose single code array holds every function. Function 0
 * is the file's body; DeclareRoutines gives the routines the numbers after it before any code is
 * emitted. Emission works on shared state, so function_, routineKind_ and scopes_ must be set for
 * a function before its first Emit or Declare. Names are folded when declared and when looked up,
 * so a new lookup must go through FoldedName too.
 */
#include "script/CodeGenerator.h"

#include "script/AsciiNames.h"
#include "script/CompileErrors.h"

#include <algorithm>

namespace platform::script {

CodeGenerator::CodeGenerator(const ContextBindings& context, Diagnostics& diagnostics)
    : context_(context), diagnostics_(diagnostics) {}

Program CodeGenerator::Generate(const ScriptFile& file) {
    program_.functions.emplace_back(); // the body
    DeclareRoutines(file);

    // Taken only now, because adding functions in DeclareRoutines may move the elements and leave
    // an earlier pointer dangling.
    function_ = &program_.functions[0];
    routineKind_ = RoutineKind::Body;
    scopes_.clear();
    PushScope(); // the file-level variables
    CompileBlock(file.body);
    Emit(Op::Return, file.body.empty() ? 0 : file.body.back()->line);

    // Routines see every file-level variable of the body, wherever it was declared.
    auto fileScope = std::move(scopes_[0]);
    for (const Routine& routine : file.routines) {
        const RoutineInfo* info = FindRoutine(routine.name);
        // The address tells definitions of the same name apart: the table holds the first one, so
        // a later one fails this test.
        if (info == nullptr || info->routine != &routine)
            continue; // a duplicate, already reported
        scopes_.clear();
        scopes_.push_back(fileScope);
        CompileRoutine(*info);
    }
    return std::move(program_);
}

void CodeGenerator::DeclareRoutines(const ScriptFile& file) {
    for (const Routine& routine : file.routines) {
        std::string name = FoldedName(routine.name);
        if (routines_.contains(name)) {
            Error(routine.line, kDuplicateIdentifier);
            continue;
        }
        FunctionInfo function;
        function.name = routine.name;
        function.parameterCount = int32_t(routine.parameters.size());
        function.result = Scalar(routine.isFunction ? routine.result : TypeKind::Void);
        // The index is read before the push below; with the body at 0, the first routine gets 1.
        routines_.emplace(name, RoutineInfo{int32_t(program_.functions.size()), &routine});
        program_.functions.push_back(std::move(function));
    }
}

void CodeGenerator::CompileRoutine(const RoutineInfo& info) {
    const Routine& routine = *info.routine;
    function_ = &program_.functions[size_t(info.index)];
    function_->entry = int32_t(Here());
    routineKind_ = routine.isFunction ? RoutineKind::Function : RoutineKind::Sub;
    loops_.clear();
    PushScope();
    for (const Parameter& parameter : routine.parameters) {
        // A repeated name still takes its slot, so the arguments land where the caller put them.
        if (Declare(parameter.name, Scalar(parameter.type), false, parameter.line) == nullptr)
            NewHiddenSlot(Scalar(parameter.type));
    }
    CompileBlock(routine.body);
    // Emitted even after a closing Return, so that the end of the body never falls through into
    // the next function's code.
    EmitRoutineEnd(routine.body.empty() ? routine.line : routine.body.back()->line);
    PopScope();
}

void CodeGenerator::EmitRoutineEnd(int line) {
    if (routineKind_ == RoutineKind::Function) {
        // A Function that ends without Return gives the zero value of its type.
        Emit(Op::PushDefault, line, function_->result.kind);
        Emit(Op::ReturnValue, line);
    } else {
        Emit(Op::Return, line);
    }
}

// Keeps code and lines the same length, so an instruction's index also finds its source line.
// Depth is counted in order of emission, not of execution; where the two differ after a jump, the
// caller must correct stackDepth_, as CompileLogic does. From depth 0, a + b goes 1, 2, 1 and
// raises maxStack to 2.
size_t CodeGenerator::Emit(Op op, int line, TypeKind type, int32_t a, int32_t b) {
    program_.code.push_back(Instruction{op, type, a, b});
    program_.lines.push_back(line);
    StackUse use = StackUseOf(program_.code.back());
    stackDepth_ += use.pushes - use.pops;
    function_->maxStack = std::max(function_->maxStack, stackDepth_);
    return program_.code.size() - 1;
}

void CodeGenerator::PatchJump(size_t jump, size_t target) {
    program_.code[jump].a = int32_t(target);
}

int32_t CodeGenerator::AddConstant(Constant constant) {
    program_.constants.push_back(std::move(constant));
    return int32_t(program_.constants.size() - 1);
}

const CodeGenerator::Symbol* CodeGenerator::FindVariable(const std::string& name) const {
    std::string folded = FoldedName(name);
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        auto found = scope->find(folded);
        if (found != scope->end())
            return &found->second;
    }
    return nullptr;
}

const CodeGenerator::RoutineInfo* CodeGenerator::FindRoutine(const std::string& name) const {
    auto found = routines_.find(FoldedName(name));
    return found == routines_.end() ? nullptr : &found->second;
}

const CodeGenerator::Symbol* CodeGenerator::Declare(const std::string& name, Type type, bool isConst,
                                                    int line) {
    std::string folded = FoldedName(name);
    auto& scope = scopes_.back();
    // Only the innermost scope counts, so a nested block may shadow an outer variable. Routine
    // names are refused in any scope, because CompileName looks for variables first and would hide
    // the routine.
    if (scope.contains(folded) || routines_.contains(folded)) {
        Error(line, kDuplicateIdentifier);
        return nullptr;
    }
    Symbol symbol{type, 0, false, isConst};
    // A variable in a nested block of the body fails the size test and gets a slot of function 0
    // instead.
    if (routineKind_ == RoutineKind::Body && scopes_.size() == 1) {
        symbol.isGlobal = true;
        symbol.slot = int32_t(program_.globals.size());
        program_.globals.push_back(type);
    } else {
        symbol.slot = NewHiddenSlot(type);
    }
    return &scope.emplace(folded, symbol).first->second;
}

// Slots are appended and never reused, so variables of sibling blocks do not share one.
int32_t CodeGenerator::NewHiddenSlot(Type type) {
    function_->variables.push_back(type);
    return int32_t(function_->variables.size() - 1);
}

void CodeGenerator::EmitLoad(const Symbol& symbol, int line) {
    Emit(symbol.isGlobal ? Op::LoadGlobal : Op::LoadLocal, line, symbol.type.kind, symbol.slot);
}

void CodeGenerator::EmitStore(const Symbol& symbol, int line) {
    Emit(symbol.isGlobal ? Op::StoreGlobal : Op::StoreLocal, line, symbol.type.kind, symbol.slot);
}

} // namespace platform::script
