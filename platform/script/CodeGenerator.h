#pragma once
// Checks a parsed script against its types and its context and emits its bytecode, in one
// walk over the tree. Each error is reported once, where it is found; an expression that
// failed yields no type, so what contains it reports nothing more.
#include "script/Ast.h"
#include "script/Bytecode.h"
#include "script/ContextBindings.h"
#include "script/Diagnostics.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::script {

class CodeGenerator {
public:
    CodeGenerator(const ContextBindings& context, Diagnostics& diagnostics);

    // Subs and Functions are declared first, so calls may come before their definitions; the
    // body is compiled next, then the routines, which see every file-level variable.
    Program Generate(const ScriptFile& file);

private:
    enum class RoutineKind { Body, Sub, Function };

    struct Symbol {
        Type type;
        int32_t slot = 0;
        bool isGlobal = false;
        bool isConst = false;
    };

    struct RoutineInfo {
        int32_t index = 0; // into Program::functions
        const Routine* routine = nullptr;
    };

    struct LoopContext {
        ExitKind kind;
        std::vector<size_t> exits; // jumps to patch to the loop's end
    };

    // An expression's static type; no value when it failed (already reported).
    using ExprType = std::optional<Type>;

    // ---- driver and emission (CodeGenerator.cpp) ----
    void DeclareRoutines(const ScriptFile& file);
    void CompileRoutine(const RoutineInfo& info);
    size_t Emit(Op op, int line, TypeKind type = TypeKind::Void, int32_t a = 0, int32_t b = 0);
    size_t Here() const { return program_.code.size(); }
    void PatchJump(size_t jump, size_t target);
    int32_t AddConstant(Constant constant);
    void Error(int line, int number) { diagnostics_.Report(line, number); }

    // ---- names and scopes ----
    void PushScope() { scopes_.emplace_back(); }
    void PopScope() { scopes_.pop_back(); }
    const Symbol* FindVariable(const std::string& name) const;
    const RoutineInfo* FindRoutine(const std::string& name) const;
    // Declares a variable in the innermost scope (a global in the body's outermost one);
    // nullptr after reporting a duplicate.
    const Symbol* Declare(const std::string& name, Type type, bool isConst, int line);
    int32_t NewHiddenSlot(Type type);
    void EmitLoad(const Symbol& symbol, int line);
    void EmitStore(const Symbol& symbol, int line);

    // ---- expressions (CodeGeneratorExpressions.cpp) ----
    ExprType CompileExpr(const Expr& expr);
    // A single value: reports an entire array (20) or a call without result (2).
    ExprType CompileValue(const Expr& expr);
    // Compiles a value and converts it to `to`; reports `errorNumber` when it cannot be.
    bool CompileValueAs(const Expr& expr, Type to, int errorNumber);
    // Converts the value `depth` places below the top; false when no implicit conversion exists.
    bool EmitConversion(Type from, Type to, int line, int depth = 0);
    // Where a Boolean is needed: a Boolean, or a Variant converted to one (checked when run);
    // anything else reports `errorNumber`.
    bool EmitBoolean(Type type, int line, int depth, int errorNumber);
    ExprType CompileLiteral(const Expr& expr);
    ExprType CompileUnary(const Expr& expr);
    ExprType CompileBinary(const Expr& expr);
    ExprType CompileLogic(const Expr& expr);
    // Emits a comparison of the two values on the stack (left below right).
    ExprType EmitComparison(BinaryOp op, Type left, Type right, int line);
    ExprType EmitArithmetic(BinaryOp op, Type left, Type right, int line);
    ExprType CompileName(const Expr& expr, bool asStatement);
    ExprType CompileElement(const Expr& expr, const Symbol& symbol);
    bool CompileIndex(const Expr& index);
    ExprType CompileRoutineCall(const Expr& expr, const RoutineInfo& routine);
    // Compiles the arguments and calls the best overload. A setter's assigned value comes
    // after the arguments.
    ExprType CompileOperationCall(const Expr& expr, const std::vector<const OperationBinding*>& overloads,
                                  const Expr* assignedValue = nullptr);
    // Reports a wrong number of arguments; true when `count` fits one of the candidates.
    bool CheckArgumentCount(const std::vector<std::pair<size_t, bool>>& arities, size_t count, int line);

    // ---- built-ins (CodeGeneratorBuiltins.cpp) ----
    static bool IsBuiltin(const std::string& foldedName);
    ExprType CompileBuiltin(const Expr& expr, const std::string& foldedName);

    // ---- statements (CodeGeneratorStatements.cpp) ----
    // Compiles the statements in the current scope; a nested block gets a scope of its own.
    void CompileBlock(const Block& block);
    void CompileNestedBlock(const Block& block);
    void CompileStatement(const Stmt& stmt);
    void CompileDim(const Stmt& stmt);
    void CompileConst(const Stmt& stmt);
    void CompileRedim(const Stmt& stmt);
    void CompileAssign(const Stmt& stmt);
    void CompileCall(const Stmt& stmt);
    void CompileIf(const Stmt& stmt);
    void CompileSelect(const Stmt& stmt);
    void CompileFor(const Stmt& stmt);
    void CompileWhile(const Stmt& stmt);
    void CompileDo(const Stmt& stmt);
    void CompileExit(const Stmt& stmt);
    void CompileReturn(const Stmt& stmt);
    // A condition: Boolean (or a Variant), else error 2. Emits a jump taken when the condition
    // is `jumpWhen`; returns it for patching.
    size_t CompileCondition(const Expr& condition, bool jumpWhen);
    void CompileBound(const Expr& bound);
    void EmitRoutineEnd(int line);

    const ContextBindings& context_;
    Diagnostics& diagnostics_;
    Program program_;
    std::unordered_map<std::string, RoutineInfo> routines_; // folded name
    // Scopes of the function being compiled; scopes_[0] holds the file-level variables.
    std::vector<std::unordered_map<std::string, Symbol>> scopes_;
    RoutineKind routineKind_ = RoutineKind::Body;
    FunctionInfo* function_ = nullptr; // the function being compiled
    std::vector<LoopContext> loops_;
    // Values on the stack after the last instruction emitted, on the path that reaches it;
    // nothing stays on the stack from one statement to the next.
    int32_t stackDepth_ = 0;
};

} // namespace platform::script
