#pragma once
// The syntax tree of a controller script, as the parser builds it and the code generator
// reads it. Its depth is bounded by the parser, so walking it recursively is safe.
#include "script/ScriptTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::script {

enum class ExprKind : uint8_t {
    Error, // a part the parser already reported; the code generator passes over it silently
    IntegerLiteral,
    RealLiteral,
    StringLiteral,
    BooleanLiteral,
    NilLiteral,
    Name, // a variable, constant, property or call, with an argument list when `hasArguments`
    Negate,
    Not,
    IsNil,
    Binary,
};

enum class BinaryOp : uint8_t {
    Or,
    Xor,
    And,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Add,
    Subtract,
    Concatenate,
    Multiply,
    Divide,
    IntegerDivide,
    Modulo,
    Power,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind = ExprKind::Error;
    int line = 0;
    int height = 1; // levels of the tree below and including this node
    int64_t integer = 0;
    bool isInt64 = false; // an integer literal that does not fit an Integer
    double real = 0;
    bool boolean = false;
    std::string text; // the name of a Name, the bytes of a string literal
    bool hasArguments = false;
    std::vector<ExprPtr> arguments;
    BinaryOp op = BinaryOp::Add;
    ExprPtr left; // the operand of a unary node
    ExprPtr right;
};

enum class StmtKind : uint8_t {
    Dim,
    Const,
    Redim,
    Assign,
    Call,
    If,
    Select,
    For,
    While,
    Do,
    Exit,
    Return,
};

enum class ExitKind : uint8_t { For, Do, While, Sub, Function };
enum class LoopTest : uint8_t { None, While, Until };
enum class CaseItemKind : uint8_t { Value, Range, Is };

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct DimName {
    std::string name;
    int line = 0;
    ExprPtr arrayBound; // set for `Dim a(n)`: the last index
};

struct CaseItem {
    CaseItemKind kind = CaseItemKind::Value;
    BinaryOp comparison = BinaryOp::Equal; // for `Case Is < a`
    ExprPtr value;                         // the value, the range's start or the compared value
    ExprPtr rangeEnd;
};

struct CaseClause {
    int line = 0;
    bool isElse = false;
    std::vector<CaseItem> items;
    Block body;
};

struct IfBranch {
    int line = 0;
    ExprPtr condition;
    Block body;
};

struct Stmt {
    StmtKind kind = StmtKind::Call;
    int line = 0;
    // Dim: names, type, initial value. Const: names[0], value. Redim: names[0] with its bound.
    std::vector<DimName> names;
    TypeKind type = TypeKind::Void;
    ExprPtr value; // Dim/Const/Assign value, Select subject, Return value, For start
    // Assign: the target (a Name). Call: the called Name; `explicitCall` for `Call F`.
    ExprPtr target;
    bool explicitCall = false;
    // If: the branches in order; `elseBody` when there is an Else.
    std::vector<IfBranch> branches;
    std::optional<Block> elseBody;
    // Select
    std::vector<CaseClause> cases;
    // For: `target` is the counter, `value` the start, `limit`, `step` (may be empty).
    ExprPtr limit;
    ExprPtr step;
    // For, While, Do bodies
    Block body;
    // While: condition. Do: the tests before and after the body.
    ExprPtr condition;
    LoopTest preTest = LoopTest::None;
    ExprPtr postCondition;
    LoopTest postTest = LoopTest::None;
    ExitKind exitKind = ExitKind::For;
};

struct Parameter {
    std::string name;
    TypeKind type = TypeKind::Void;
    int line = 0;
};

struct Routine {
    bool isFunction = false;
    std::string name;
    int line = 0;
    std::vector<Parameter> parameters;
    TypeKind result = TypeKind::Void;
    Block body;
};

struct ScriptFile {
    std::vector<Routine> routines;
    Block body; // every file-level statement that is not a Sub or Function, in order
};

} // namespace platform::script
