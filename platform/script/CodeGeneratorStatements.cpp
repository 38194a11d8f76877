/*
 * Turns the parsed statements of a script into bytecode, checking names and types on the way.
 * CompileStatement picks the method for each kind; expressions leave their value on the operand
 * stack and the statement's last instruction uses it up. A forward jump is emitted first and
 * patched once its target, Here(), is reached. Loops share loops_: each pushes a context before
 * its body, CompileExit records jumps in the innermost context of its kind, and the loop patches
 * them and pops the context. After an error the emitted code may be incomplete, which does no harm
 * because Compile drops the program once an error is recorded.
 */
#include "script/CodeGenerator.h"

#include "script/AsciiNames.h"
#include "script/CompileErrors.h"

#include <cstdint>

namespace platform::script {

void CodeGenerator::CompileBlock(const Block& block) {
    for (const StmtPtr& stmt : block)
        CompileStatement(*stmt);
}

// CompileBlock opens no scope of its own; going through here keeps names declared in a branch or
// loop body from outliving it.
void CodeGenerator::CompileNestedBlock(const Block& block) {
    PushScope();
    CompileBlock(block);
    PopScope();
}

void CodeGenerator::CompileStatement(const Stmt& stmt) {
    // No statement leaves operands behind for the next, so the count starts afresh, even after a
    // statement given up halfway on an error. Nested statements reset it too, which is why Select
    // and For keep their values in hidden slots and not on the stack.
    stackDepth_ = 0;
    switch (stmt.kind) {
    case StmtKind::Dim:
        return CompileDim(stmt);
    case StmtKind::Const:
        return CompileConst(stmt);
    case StmtKind::Redim:
        return CompileRedim(stmt);
    case StmtKind::Assign:
        return CompileAssign(stmt);
    case StmtKind::Call:
        return CompileCall(stmt);
    case StmtKind::If:
        return CompileIf(stmt);
    case StmtKind::Select:
        return CompileSelect(stmt);
    case StmtKind::For:
        return CompileFor(stmt);
    case StmtKind::While:
        return CompileWhile(stmt);
    case StmtKind::Do:
        return CompileDo(stmt);
    case StmtKind::Exit:
        return CompileExit(stmt);
    case StmtKind::Return:
        return CompileReturn(stmt);
    }
}

// Leaves the bound on the stack as an Int64, whatever integer type it had. A real bound such as
// 2.5 is refused here, while a Variant passes because its content is known only when the script
// runs.
void CodeGenerator::CompileBound(const Expr& bound) {
    ExprType type = CompileValue(bound);
    if (!type)
        return;
    if (!IsInteger(type->kind) && type->kind != TypeKind::Variant) {
        Error(bound.line, kArrayBoundsMustBeIntegers);
        return;
    }
    EmitConversion(*type, Scalar(TypeKind::Int64), bound.line);
}

void CodeGenerator::CompileDim(const Stmt& stmt) {
    for (const DimName& dim : stmt.names) {
        // A Dim sets its variables each time it runs: to the initial value, or to zero.
        if (dim.arrayBound) {
            CompileBound(*dim.arrayBound);
            Emit(Op::NewArray, dim.line, stmt.type);
        } else if (stmt.value) {
            // Compiled anew for each name: `Dim a, b As Integer = F()` calls F twice.
            CompileValueAs(*stmt.value, Scalar(stmt.type), kIncompatibleAssignment);
        } else {
            Emit(Op::PushDefault, dim.line, stmt.type);
        }
        Type type{stmt.type, dim.arrayBound != nullptr};
        // Declared only after its value is compiled, so the initial value can't refer to the
        // variable being declared. If Declare refuses the name, the value already pushed is popped
        // to keep the stack balanced.
        if (const Symbol* symbol = Declare(dim.name, type, false, dim.line))
            EmitStore(*symbol, dim.line);
        else
            Emit(Op::Pop, dim.line);
    }
}

void CodeGenerator::CompileConst(const Stmt& stmt) {
    const DimName& name = stmt.names[0];
    ExprType type = CompileValue(*stmt.value);
    if (!type)
        type = Scalar(TypeKind::Variant); // still declared, so its uses report nothing more
    // A constant takes its type from its value; Nil names no type to hold, so the constant becomes
    // a Variant.
    if (type->kind == TypeKind::Nil)
        type = Scalar(TypeKind::Variant);
    if (const Symbol* symbol = Declare(name.name, *type, true, name.line))
        EmitStore(*symbol, stmt.line);
}

void CodeGenerator::CompileRedim(const Stmt& stmt) {
    const DimName& dim = stmt.names[0];
    const Symbol* symbol = FindVariable(dim.name);
    if (symbol == nullptr) {
        Error(dim.line, kUndefinedIdentifier);
        return;
    }
    if (!symbol->type.isArray) {
        Error(dim.line, kElementOfNonArray);
        return;
    }
    // ResizeArray expects the array below the new bound, so the array is loaded first. Nothing is
    // stored back into the variable afterwards.
    EmitLoad(*symbol, stmt.line);
    CompileBound(*dim.arrayBound);
    Emit(Op::ResizeArray, stmt.line, symbol->type.kind);
}

// Resolves the target in a fixed order: variable, routine or builtin, property, then setter
// operation. The first match decides, so a script variable hides a context property of the same
// name, and a routine or builtin name can't be assigned at all.
void CodeGenerator::CompileAssign(const Stmt& stmt) {
    const Expr& target = *stmt.target;
    int line = stmt.line;
    if (const Symbol* symbol = FindVariable(target.text)) {
        if (symbol->isConst) {
            Error(line, kIncompatibleAssignment);
            return;
        }
        if (target.hasArguments) {
            if (!symbol->type.isArray) {
                Error(line, kElementOfNonArray);
                return;
            }
            if (target.arguments.size() != 1) {
                Error(line, target.arguments.empty() ? kNotEnoughSubscripts : kTooManySubscripts);
                return;
            }
            // StoreElement takes array, index and value, pushed in that order; the value is
            // converted to the element type, not to the array's type.
            EmitLoad(*symbol, line);
            if (!CompileIndex(*target.arguments[0]))
                return;
            if (CompileValueAs(*stmt.value, Scalar(symbol->type.kind), kIncompatibleAssignment))
                Emit(Op::StoreElement, line, symbol->type.kind);
            return;
        }
        if (symbol->type.isArray) {
            Error(line, kAssignmentOfEntireArray);
            return;
        }
        if (CompileValueAs(*stmt.value, symbol->type, kIncompatibleAssignment))
            EmitStore(*symbol, line);
        return;
    }
    if (FindRoutine(target.text) || IsBuiltin(FoldedName(target.text))) {
        Error(line, kIncompatibleAssignment);
        return;
    }
    if (const PropertyBinding* property = context_.FindProperty(target.text)) {
        if (target.hasArguments) {
            Error(line, kElementOfNonArray);
            return;
        }
        if (property->access != PropertyAccess::ReadWrite) {
            Error(line, kIncompatibleAssignment); // a read-only property
            return;
        }
        if (CompileValueAs(*stmt.value, property->type, kIncompatibleAssignment))
            Emit(Op::SetProperty, line, property->type.kind, property->id);
        return;
    }
    // `Name(arguments) = value` becomes a call of a setter overload, with the value passed after
    // the arguments as the last parameter.
    auto setters = context_.FindOperations(target.text, true);
    if (!setters.empty()) {
        CompileOperationCall(target, setters, stmt.value.get());
        return;
    }
    // An operation that can only be read, or no such name at all.
    Error(line, context_.HasOperation(target.text) ? kIncompatibleAssignment : kUndefinedIdentifier);
}

// A call without a result leaves nothing on the stack, so only a call that gives one needs the
// Pop.
void CodeGenerator::CompileCall(const Stmt& stmt) {
    ExprType result = CompileName(*stmt.target, true);
    if (!result || result->kind == TypeKind::Void)
        return;
    if (!stmt.explicitCall)
        Error(stmt.line, kIgnoredFunctionResult); // `Call` drops a result on purpose
    Emit(Op::Pop, stmt.line);
}

// Returns the index of the emitted jump for the caller to patch. The jump is emitted even when the
// condition fails to compile, so callers can patch it without a check.
size_t CodeGenerator::CompileCondition(const Expr& condition, bool jumpWhen) {
    if (ExprType type = CompileValue(condition))
        EmitBoolean(*type, condition.line, 0, kTypeMismatch);
    return Emit(jumpWhen ? Op::JumpIfTrue : Op::JumpIfFalse, condition.line);
}

// Each failed condition jumps to the next branch, and each finished body jumps past the whole
// statement. With If, ElseIf and Else that makes two end jumps, both patched to the instruction
// after the Else body; without an Else the last one simply lands on the next instruction.
void CodeGenerator::CompileIf(const Stmt& stmt) {
    std::vector<size_t> ends;
    for (const IfBranch& branch : stmt.branches) {
        size_t next = CompileCondition(*branch.condition, false);
        CompileNestedBlock(branch.body);
        ends.push_back(Emit(Op::Jump, branch.line));
        PatchJump(next, Here());
    }
    if (stmt.elseBody)
        CompileNestedBlock(*stmt.elseBody);
    for (size_t end : ends)
        PatchJump(end, Here());
}

// The subject is evaluated once and held in a hidden slot, so its side effects happen once however
// many case values are compared with it.
void CodeGenerator::CompileSelect(const Stmt& stmt) {
    ExprType subject = CompileValue(*stmt.value);
    bool usable = false;
    if (subject) {
        usable = IsNumeric(subject->kind) || subject->kind == TypeKind::String;
        if (!usable)
            Error(stmt.line, kSelectCaseType);
    }
    // After a bad subject the compile goes on, so that case values and bodies still report their
    // own errors; `usable` keeps the comparisons from adding more about the subject.
    Type subjectType = usable ? *subject : Scalar(TypeKind::Variant);
    Symbol held{subjectType, NewHiddenSlot(subjectType), false, false};
    EmitStore(held, stmt.line);

    // Compares the held subject with one case value; a mismatch is reported once per clause.
    auto test = [&](BinaryOp op, const Expr& value) {
        EmitLoad(held, value.line);
        ExprType type = CompileValue(value);
        if (usable && type)
            EmitComparison(op, subjectType, *type, value.line);
    };
    std::vector<size_t> ends;
    for (const CaseClause& clause : stmt.cases) {
        // Control gets here only when no earlier clause matched, so the body needs no test.
        if (clause.isElse) {
            CompileNestedBlock(clause.body);
            ends.push_back(Emit(Op::Jump, clause.line));
            continue;
        }
        std::vector<size_t> matches;
        for (const CaseItem& item : clause.items) {
            switch (item.kind) {
            case CaseItemKind::Value:
                test(BinaryOp::Equal, *item.value);
                matches.push_back(Emit(Op::JumpIfTrue, clause.line));
                break;
            case CaseItemKind::Is:
                test(item.comparison, *item.value);
                matches.push_back(Emit(Op::JumpIfTrue, clause.line));
                break;
            // Both ends are included, and the upper one is evaluated only if the lower test holds.
            // For `Case 3 To 5`, a subject of 2 leaves through `below`; 7 passes the first test,
            // fails the second and falls through to the next item; 5 passes both and matches.
            case CaseItemKind::Range: {
                test(BinaryOp::GreaterEqual, *item.value);
                size_t below = Emit(Op::JumpIfFalse, clause.line);
                test(BinaryOp::LessEqual, *item.rangeEnd);
                matches.push_back(Emit(Op::JumpIfTrue, clause.line));
                PatchJump(below, Here());
                break;
            }
            }
        }
        // Reached when no item matched: it jumps over the body to the next clause, while every
        // match lands just behind it, at the start of the body.
        size_t skip = Emit(Op::Jump, clause.line);
        for (size_t match : matches)
            PatchJump(match, Here());
        CompileNestedBlock(clause.body);
        ends.push_back(Emit(Op::Jump, clause.line));
        PatchJump(skip, Here());
    }
    for (size_t end : ends)
        PatchJump(end, Here());
}

namespace {

// 1 when a literal step counts up (or is 0), -1 when it counts down, 0 when the step is no
// literal and its sign shows only when the loop runs. Read from the value: `&hFFFFFFFF` is -1.
int LiteralStepDirection(const Expr& step) {
    // The parser's `-2` is a Negate around the literal 2, so one level of negation is looked
    // through. Any deeper expression gives 0 and is left to the run-time test.
    const bool negated = step.kind == ExprKind::Negate;
    const Expr& literal = negated ? *step.left : step;
    double value = 0;
    if (literal.kind == ExprKind::IntegerLiteral)
        value = double(literal.isInt64 ? literal.integer : int32_t(literal.integer));
    else if (literal.kind == ExprKind::RealLiteral)
        value = literal.real;
    else
        return 0;
    // Negating the smallest integer leaves it as it is: its sign holds.
    const bool smallest =
        literal.kind == ExprKind::IntegerLiteral &&
        (literal.isInt64 ? literal.integer == INT64_MIN : int32_t(literal.integer) == INT32_MIN);
    // `-2` gives 2, then -2, so -1. For `-&h80000000` the 32-bit value is already -2147483648 and
    // negating it changes nothing, so the direction stays -1.
    if (negated && !smallest)
        value = -value;
    return value < 0 ? -1 : 1;
}

} // namespace

void CodeGenerator::CompileFor(const Stmt& stmt) {
    int line = stmt.line;
    // The body is compiled all the same, so that errors inside it are reported in the same run.
    if (!stmt.target) { // the header did not parse
        CompileNestedBlock(stmt.body);
        return;
    }
    const Symbol* counter = FindVariable(stmt.target->text);
    if (counter == nullptr) {
        Error(line, kUndefinedIdentifier);
        return;
    }
    if (counter->type.isArray || counter->isConst || !IsNumeric(counter->type.kind)) {
        Error(line, kTypeMismatch);
        return;
    }
    Type type = counter->type;
    // A copy, because the body may declare more symbols before the counter is used again for
    // ForNext.
    Symbol variable = *counter;
    // An integer counter steps by an Int64, so that an unsigned counter can count down; the
    // limit and the step sit in two neighbouring hidden slots, where ForNext finds them.
    const Type stepType = IsInteger(type.kind) ? Scalar(TypeKind::Int64) : type;
    Symbol limit{type, NewHiddenSlot(type), false, false};
    Symbol step{stepType, NewHiddenSlot(stepType), false, false};
    // The counter is set before the limit is evaluated, so `For i = 1 To i + 3` runs to 4 whatever
    // i held before. Limit and step are evaluated once, and changes made in the body to variables
    // they were read from don't move them.
    if (CompileValueAs(*stmt.value, type, kIncompatibleAssignment))
        EmitStore(variable, line);
    if (CompileValueAs(*stmt.limit, type, kIncompatibleAssignment))
        EmitStore(limit, line);
    // The direction is known when the step is a literal (or absent): one comparison to enter.
    int direction = 1;
    if (stmt.step) {
        if (CompileValueAs(*stmt.step, stepType, kIncompatibleAssignment))
            EmitStore(step, line);
        direction = LiteralStepDirection(*stmt.step);
    } else {
        Emit(Op::PushInteger, line, TypeKind::Int32, 1);
        EmitConversion(Scalar(TypeKind::Int32), stepType, line);
        EmitStore(step, line);
    }

    std::optional<size_t> done;
    // The entry test lets a loop run zero times: `For i = 5 To 1` counts up, 5 <= 1 fails and the
    // body is skipped, whereas with `Step -1` the test is 5 >= 1 and the loop is entered.
    if (direction != 0) {
        EmitLoad(variable, line);
        EmitLoad(limit, line);
        Emit(direction > 0 ? Op::LessEqual : Op::GreaterEqual, line, type.kind);
        done = Emit(Op::JumpIfFalse, line);
    } else {
        // Step's sign decides at run time: counting up ends past the limit, down below it.
        EmitLoad(step, line);
        // The default of the step's type is zero, so this asks whether step >= 0; a step of 0
        // counts as up, as it does for a literal.
        Emit(Op::PushDefault, line, stepType.kind);
        Emit(Op::GreaterEqual, line, stepType.kind);
        size_t down = Emit(Op::JumpIfFalse, line);
        EmitLoad(variable, line);
        EmitLoad(limit, line);
        Emit(Op::LessEqual, line, type.kind);
        // Both directions meet with one Boolean on the stack, so a single JumpIfFalse serves them.
        size_t tested = Emit(Op::Jump, line);
        PatchJump(down, Here());
        EmitLoad(variable, line);
        EmitLoad(limit, line);
        Emit(Op::GreaterEqual, line, type.kind);
        PatchJump(tested, Here());
        done = Emit(Op::JumpIfFalse, line);
    }
    // Later passes come back to this point, behind the entry test; ForNext's own result decides
    // whether they do.
    size_t body = Here();
    loops_.push_back(LoopContext{ExitKind::For, {}});
    CompileNestedBlock(stmt.body);
    // Steps the counter and tells whether it is still within the limit, without wrapping
    // past the last value of its type (a UInt8 counting to 255 ends there).
    Emit(variable.isGlobal ? Op::ForNextGlobal : Op::ForNext, line, type.kind, variable.slot, limit.slot);
    Emit(Op::JumpIfTrue, line, TypeKind::Void, int32_t(body));
    PatchJump(*done, Here());
    // Loops inside the body have popped their contexts by now, so the last entry is this loop's
    // own.
    for (size_t exit : loops_.back().exits)
        PatchJump(exit, Here());
    loops_.pop_back();
}

// The condition lies at `top`, so it is evaluated again before every pass; `done` and the Exit
// While jumps both land behind the jump back.
void CodeGenerator::CompileWhile(const Stmt& stmt) {
    size_t top = Here();
    size_t done = CompileCondition(*stmt.condition, false);
    loops_.push_back(LoopContext{ExitKind::While, {}});
    CompileNestedBlock(stmt.body);
    Emit(Op::Jump, stmt.line, TypeKind::Void, int32_t(top));
    PatchJump(done, Here());
    for (size_t exit : loops_.back().exits)
        PatchJump(exit, Here());
    loops_.pop_back();
}

// A test may stand before the body, after it, both or neither; with neither, only an Exit or
// Return leaves the loop. The leading test's jump starts the list of exits, since it lands in the
// same place as Exit Do.
void CodeGenerator::CompileDo(const Stmt& stmt) {
    size_t top = Here();
    std::vector<size_t> exits;
    if (stmt.preTest != LoopTest::None)
        exits.push_back(CompileCondition(*stmt.condition, stmt.preTest == LoopTest::Until));
    loops_.push_back(LoopContext{ExitKind::Do, std::move(exits)});
    CompileNestedBlock(stmt.body);
    if (stmt.postTest != LoopTest::None) {
        // This jump goes back and not out, so its sense is reversed from the leading test: While
        // repeats on true, Until repeats on false. The body's scope is already closed when the
        // condition is compiled.
        size_t again = CompileCondition(*stmt.postCondition, stmt.postTest == LoopTest::While);
        PatchJump(again, top);
    } else {
        Emit(Op::Jump, stmt.line, TypeKind::Void, int32_t(top));
    }
    for (size_t exit : loops_.back().exits)
        PatchJump(exit, Here());
    loops_.pop_back();
}

// Only the Function kind counts as a function here; Exit Sub is accepted in every other kind of
// routine.
void CodeGenerator::CompileExit(const Stmt& stmt) {
    switch (stmt.exitKind) {
    case ExitKind::Sub:
        if (routineKind_ == RoutineKind::Function)
            Error(stmt.line, kSyntaxError);
        else
            Emit(Op::Return, stmt.line);
        return;
    case ExitKind::Function:
        if (routineKind_ != RoutineKind::Function)
            Error(stmt.line, kSyntaxError);
        else
            EmitRoutineEnd(stmt.line);
        return;
    default:
        // Searches from the innermost loop outwards, so `Exit For` in a While inside a For leaves
        // both loops. The jump gets its target when the loop found finishes compiling.
        for (auto loop = loops_.rbegin(); loop != loops_.rend(); ++loop) {
            if (loop->kind == stmt.exitKind) {
                loop->exits.push_back(Emit(Op::Jump, stmt.line));
                return;
            }
        }
        Error(stmt.line, kSyntaxError); // no such loop around it
    }
}

// function_ is read only after the routine is known to be a Function. There, a Return without a
// value ends the routine the same way as Exit Function.
void CodeGenerator::CompileReturn(const Stmt& stmt) {
    if (routineKind_ != RoutineKind::Function) {
        if (stmt.value)
            Error(stmt.line, kValueReturnedFromSub);
        else
            Emit(Op::Return, stmt.line);
        return;
    }
    if (!stmt.value) {
        EmitRoutineEnd(stmt.line);
        return;
    }
    if (CompileValueAs(*stmt.value, function_->result, kIncompatibleAssignment))
        Emit(Op::ReturnValue, stmt.line);
}

} // namespace platform::script
