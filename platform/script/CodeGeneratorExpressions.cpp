/*
 * Compiles expressions from the operands up: values are pushed first, then conversions reach them
 * by their depth on the stack, and the operation follows. CompileExpr dispatches on the node and
 * returns the static type; CompileValue and CompileValueAs narrow that to a single value or a
 * given type. CompileName leads to variables, routines, built-ins and the context's properties and
 * operations. A missing type means the failure is already reported, so callers pass it on
 * silently. Code emitted before a failure is not taken back.
 */
#include "script/CodeGenerator.h"

#include "script/AsciiNames.h"
#include "script/CompileErrors.h"

#include <limits>

namespace platform::script {

namespace {

// Serves comparison and arithmetic only: CompileBinary takes And, Or and Xor out earlier. A new
// operator needs a case of its own here, or it is emitted as Xor.
Op OpOf(BinaryOp op) {
    switch (op) {
    case BinaryOp::Equal:
        return Op::Equal;
    case BinaryOp::NotEqual:
        return Op::NotEqual;
    case BinaryOp::Less:
        return Op::Less;
    case BinaryOp::LessEqual:
        return Op::LessEqual;
    case BinaryOp::Greater:
        return Op::Greater;
    case BinaryOp::GreaterEqual:
        return Op::GreaterEqual;
    case BinaryOp::Add:
        return Op::Add;
    case BinaryOp::Subtract:
        return Op::Subtract;
    case BinaryOp::Multiply:
        return Op::Multiply;
    case BinaryOp::Divide:
        return Op::Divide;
    case BinaryOp::IntegerDivide:
        return Op::IntegerDivide;
    case BinaryOp::Modulo:
        return Op::Modulo;
    case BinaryOp::Power:
        return Op::Power;
    case BinaryOp::Concatenate:
        return Op::Concatenate;
    default:
        return Op::Xor;
    }
}

// Depends on the order of BinaryOp: the comparisons must stay together, from Equal to
// GreaterEqual.
bool IsComparison(BinaryOp op) {
    return op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual;
}

// Kinds of values for the choice between "type mismatch" (2: kinds that never meet) and
// "undefined operator" (12: an operator the kind does not have).
enum class Category { Number, String, Boolean, Variant, Nil };

// Kinds without a case count as Variant. Operands from CompileBinary come through CompileValue,
// which has turned away Void and entire arrays, so neither is mistaken for a Variant here.
Category CategoryOf(TypeKind kind) {
    if (IsNumeric(kind))
        return Category::Number;
    switch (kind) {
    case TypeKind::String:
        return Category::String;
    case TypeKind::Boolean:
        return Category::Boolean;
    case TypeKind::Nil:
        return Category::Nil;
    default:
        return Category::Variant;
    }
}

} // namespace

CodeGenerator::ExprType CodeGenerator::CompileExpr(const Expr& expr) {
    switch (expr.kind) {
    case ExprKind::Error:
        return std::nullopt;
    case ExprKind::IntegerLiteral:
    case ExprKind::RealLiteral:
    case ExprKind::StringLiteral:
    case ExprKind::BooleanLiteral:
    case ExprKind::NilLiteral:
        return CompileLiteral(expr);
    case ExprKind::Name:
        return CompileName(expr, false);
    case ExprKind::Negate:
    case ExprKind::Not:
    case ExprKind::IsNil:
        return CompileUnary(expr);
    case ExprKind::Binary:
        return CompileBinary(expr);
    }
    return std::nullopt;
}

CodeGenerator::ExprType CodeGenerator::CompileValue(const Expr& expr) {
    ExprType type = CompileExpr(expr);
    if (!type)
        return type;
    if (type->isArray) {
        Error(expr.line, kEntireArrayInExpression);
        return std::nullopt;
    }
    if (type->kind == TypeKind::Void) {
        Error(expr.line, kTypeMismatch); // a Sub gives no value
        return std::nullopt;
    }
    return type;
}

bool CodeGenerator::CompileValueAs(const Expr& expr, Type to, int errorNumber) {
    // An array target needs CompileExpr, because CompileValue would reject the array itself.
    ExprType type = to.isArray ? CompileExpr(expr) : CompileValue(expr);
    if (!type)
        return false;
    if (!EmitConversion(*type, to, expr.line)) {
        Error(expr.line, errorNumber);
        return false;
    }
    return true;
}

// Emits nothing when the types are equal or no conversion exists, and leaves the report to the
// caller on false. The instruction holds the target kind as its type, the source kind in a and the
// depth in b; depth 1 converts the left operand while the right one lies on top.
bool CodeGenerator::EmitConversion(Type from, Type to, int line, int depth) {
    if (from == to)
        return true;
    if (!ImplicitConversionCost(from, to))
        return false;
    if (from.kind != TypeKind::Nil) // Nil is pushed as a Variant already
        Emit(Op::Convert, line, to.kind, int32_t(from.kind), depth);
    return true;
}

bool CodeGenerator::EmitBoolean(Type type, int line, int depth, int errorNumber) {
    if (type.isArray || (type.kind != TypeKind::Boolean && type.kind != TypeKind::Variant)) {
        Error(line, errorNumber);
        return false;
    }
    return EmitConversion(type, Scalar(TypeKind::Boolean), line, depth);
}

CodeGenerator::ExprType CodeGenerator::CompileLiteral(const Expr& expr) {
    switch (expr.kind) {
    case ExprKind::IntegerLiteral:
        if (!expr.isInt64) {
            Emit(Op::PushInteger, expr.line, TypeKind::Int32, int32_t(expr.integer));
            return Scalar(TypeKind::Int32);
        }
        Emit(Op::PushConstant, expr.line, TypeKind::Int64,
             AddConstant(Constant{TypeKind::Int64, expr.integer, 0, {}}));
        return Scalar(TypeKind::Int64);
    case ExprKind::RealLiteral:
        Emit(Op::PushConstant, expr.line, TypeKind::Double,
             AddConstant(Constant{TypeKind::Double, 0, expr.real, {}}));
        return Scalar(TypeKind::Double);
    case ExprKind::StringLiteral:
        Emit(Op::PushConstant, expr.line, TypeKind::String,
             AddConstant(Constant{TypeKind::String, 0, 0, expr.text}));
        return Scalar(TypeKind::String);
    case ExprKind::BooleanLiteral:
        Emit(Op::PushInteger, expr.line, TypeKind::Boolean, expr.boolean ? 1 : 0);
        return Scalar(TypeKind::Boolean);
    default:
        // Pushed as a Variant but typed Nil, so that EmitConversion can skip the conversion and
        // comparisons can tell it from a value of Variant type.
        Emit(Op::PushNil, expr.line, TypeKind::Variant);
        return Scalar(TypeKind::Nil);
    }
}

CodeGenerator::ExprType CodeGenerator::CompileUnary(const Expr& expr) {
    ExprType operand = CompileValue(*expr.left);
    if (!operand)
        return std::nullopt;
    TypeKind kind = operand->kind;
    switch (expr.kind) {
    case ExprKind::Negate:
        // A Variant is refused as well: -v is an undefined operator, while 0 - v compiles, because
        // EmitArithmetic gives the Variant the number's kind.
        if (!IsNumeric(kind)) {
            Error(expr.line, kUndefinedOperator);
            return std::nullopt;
        }
        kind = CommonNumericType(kind, kind);
        EmitConversion(*operand, Scalar(kind), expr.line);
        Emit(Op::Negate, expr.line, kind);
        return Scalar(kind);
    case ExprKind::Not:
        if (!EmitBoolean(*operand, expr.line, 0, kLogicNeedsBooleans))
            return std::nullopt;
        Emit(Op::Not, expr.line, TypeKind::Boolean);
        return Scalar(TypeKind::Boolean);
    default: // Is Nil
        if (kind != TypeKind::Variant && kind != TypeKind::Nil) {
            Error(expr.line, kTypeMismatch);
            return std::nullopt;
        }
        Emit(Op::IsNil, expr.line, TypeKind::Variant);
        return Scalar(TypeKind::Boolean);
    }
}

CodeGenerator::ExprType CodeGenerator::CompileBinary(const Expr& expr) {
    if (expr.op == BinaryOp::And || expr.op == BinaryOp::Or)
        return CompileLogic(expr);
    // `v = Nil` and `v <> Nil` ask whether a Variant holds nothing.
    if ((expr.op == BinaryOp::Equal || expr.op == BinaryOp::NotEqual) &&
        (expr.left->kind == ExprKind::NilLiteral || expr.right->kind == ExprKind::NilLiteral)) {
        // Only the other operand is compiled; the Nil literal never reaches the stack. In Nil =
        // Nil the right one counts as the operand and is pushed and tested.
        const Expr& other = expr.left->kind == ExprKind::NilLiteral ? *expr.right : *expr.left;
        ExprType type = CompileValue(other);
        if (!type)
            return std::nullopt;
        if (type->kind != TypeKind::Variant && type->kind != TypeKind::Nil) {
            Error(expr.line, kTypeMismatch);
            return std::nullopt;
        }
        Emit(Op::IsNil, expr.line, TypeKind::Variant);
        if (expr.op == BinaryOp::NotEqual)
            Emit(Op::Not, expr.line, TypeKind::Boolean);
        return Scalar(TypeKind::Boolean);
    }
    ExprType left = CompileValue(*expr.left);
    ExprType right = CompileValue(*expr.right);
    if (!left || !right)
        return std::nullopt;
    if (expr.op == BinaryOp::Xor) {
        // The left value lies under the right one, hence depth 1. The || stops after a failed left
        // operand, so the operator reports a single error.
        if (!EmitBoolean(*left, expr.line, 1, kLogicNeedsBooleans) ||
            !EmitBoolean(*right, expr.line, 0, kLogicNeedsBooleans))
            return std::nullopt;
        Emit(Op::Xor, expr.line, TypeKind::Boolean);
        return Scalar(TypeKind::Boolean);
    }
    if (IsComparison(expr.op))
        return EmitComparison(expr.op, *left, *right, expr.line);
    return EmitArithmetic(expr.op, *left, *right, expr.line);
}

// Both paths must leave exactly one Boolean. For a And b the code is: a, JumpIfFalse to L1, b,
// Jump to L2, L1: push 0, L2. When a is false, the jump consumes it and b is skipped, so the
// result has to be pushed again; Or mirrors this with JumpIfTrue and 1.
CodeGenerator::ExprType CodeGenerator::CompileLogic(const Expr& expr) {
    bool isAnd = expr.op == BinaryOp::And;
    bool failed = false;
    auto check = [&](const ExprType& type) {
        failed |= !type || !EmitBoolean(*type, expr.line, 0, kLogicNeedsBooleans);
    };
    check(CompileValue(*expr.left));
    // And and Or skip their right operand once the left one decides.
    size_t decided = Emit(isAnd ? Op::JumpIfFalse : Op::JumpIfTrue, expr.line);
    check(CompileValue(*expr.right));
    size_t end = Emit(Op::Jump, expr.line);
    PatchJump(decided, Here());
    // From depth 0, a makes 1, the first jump 0, b 1, and the second jump leaves 1, though a taken
    // first jump arrives here with 0. Without the decrement each And or Or would leave the count
    // one too high.
    --stackDepth_; // here the stack is as the first jump left it
    Emit(Op::PushInteger, expr.line, TypeKind::Boolean, isAnd ? 0 : 1);
    PatchJump(end, Here());
    if (failed)
        return std::nullopt;
    return Scalar(TypeKind::Boolean);
}

CodeGenerator::ExprType CodeGenerator::EmitComparison(BinaryOp op, Type left, Type right, int line) {
    TypeKind l = left.kind;
    TypeKind r = right.kind;
    Category lc = CategoryOf(l);
    Category rc = CategoryOf(r);
    TypeKind compared;
    if (lc == Category::Number && rc == Category::Number) {
        compared = CommonNumericType(l, r);
        EmitConversion(left, Scalar(compared), line, 1);
        EmitConversion(right, Scalar(compared), line, 0);
    } else if (lc == Category::Variant && rc == Category::Variant) {
        compared = TypeKind::Variant;
    } else if (lc == Category::Variant && rc != Category::Nil) {
        // A Variant meets a typed value as that type.
        EmitConversion(left, right, line, 1);
        // Both sides now have the typed kind, so the recursion goes one level deep and applies
        // that kind's rules: v < True is refused just as False < True is.
        return EmitComparison(op, right, right, line);
    } else if (rc == Category::Variant && lc != Category::Nil) {
        EmitConversion(right, left, line, 0);
        return EmitComparison(op, left, left, line);
    } else if (lc == rc && (lc == Category::String || lc == Category::Boolean)) {
        compared = l;
        if (lc == Category::Boolean && op != BinaryOp::Equal && op != BinaryOp::NotEqual) {
            Error(line, kUndefinedOperator);
            return std::nullopt;
        }
    } else {
        // Reached by kinds that never meet, such as a number and a String, and by Nil on either
        // side; the = and <> tests against a literal Nil were handled in CompileBinary.
        Error(line, kTypeMismatch);
        return std::nullopt;
    }
    Emit(OpOf(op), line, compared);
    return Scalar(TypeKind::Boolean);
}

CodeGenerator::ExprType CodeGenerator::EmitArithmetic(BinaryOp op, Type left, Type right, int line) {
    TypeKind l = left.kind;
    TypeKind r = right.kind;
    Category lc = CategoryOf(l);
    Category rc = CategoryOf(r);
    // Concatenate always means joining, while Add joins only if at least one side is a String. Two
    // Variants therefore join with Concatenate, but with Add they go on to the arithmetic rules
    // and end as an undefined operator.
    if (op == BinaryOp::Concatenate ||
        (op == BinaryOp::Add && (lc == Category::String || rc == Category::String))) {
        // Joining texts: a Variant joins as its text; numbers never do.
        bool leftText = lc == Category::String || lc == Category::Variant;
        bool rightText = rc == Category::String || rc == Category::Variant;
        if (!leftText || !rightText) {
            Error(line, kTypeMismatch);
            return std::nullopt;
        }
        if (lc == Category::Variant && rc == Category::Variant && op == BinaryOp::Add) {
            Error(line, kUndefinedOperator);
            return std::nullopt;
        }
        EmitConversion(left, Scalar(TypeKind::String), line, 1);
        EmitConversion(right, Scalar(TypeKind::String), line, 0);
        Emit(Op::Concatenate, line, TypeKind::String);
        return Scalar(TypeKind::String);
    }
    if (lc == Category::Variant && rc == Category::Number) {
        // The Variant takes the number's own kind: in v + 1 with an Int32 literal it becomes an
        // Int32 before the operator's result kind is chosen.
        EmitConversion(left, right, line, 1);
        return EmitArithmetic(op, right, right, line);
    }
    if (rc == Category::Variant && lc == Category::Number) {
        EmitConversion(right, left, line, 0);
        return EmitArithmetic(op, left, left, line);
    }
    if (lc != Category::Number || rc != Category::Number) {
        // Equal categories mean the kind lacks the operator, as in True - False; different ones do
        // not meet, as in a String minus a number.
        Error(line, lc == rc ? kUndefinedOperator : kTypeMismatch);
        return std::nullopt;
    }
    TypeKind result;
    switch (op) {
    case BinaryOp::Divide:
    case BinaryOp::Power:
        // In 7 / 2 both Int32 operands are converted to Double before the division, and the result
        // is a Double.
        result = TypeKind::Double;
        break;
    case BinaryOp::IntegerDivide:
    case BinaryOp::Modulo:
        // Integer operations: a real operand is taken as a 64-bit integer.
        result = IsReal(l) || IsReal(r) ? TypeKind::Int64 : CommonNumericType(l, r);
        break;
    default:
        result = CommonNumericType(l, r);
        break;
    }
    EmitConversion(left, Scalar(result), line, 1);
    EmitConversion(right, Scalar(result), line, 0);
    Emit(OpOf(op), line, result);
    return Scalar(result);
}

// The order of the lookups decides what hides what: a variable named len hides the built-in, while
// Declare refuses one named like a routine. Context names come last, so a script's own names win
// over them. With asStatement set, a variable or property is an error, since neither can be
// called.
CodeGenerator::ExprType CodeGenerator::CompileName(const Expr& expr, bool asStatement) {
    if (const Symbol* symbol = FindVariable(expr.text)) {
        if (asStatement) {
            Error(expr.line, kCallOfNonFunction);
            return std::nullopt;
        }
        if (expr.hasArguments) {
            if (!symbol->type.isArray) {
                Error(expr.line, kElementOfNonArray);
                return std::nullopt;
            }
            return CompileElement(expr, *symbol);
        }
        // A bare array name gives the array's type; CompileValue refuses it where a single value
        // is needed.
        EmitLoad(*symbol, expr.line);
        return symbol->type;
    }
    if (const RoutineInfo* routine = FindRoutine(expr.text))
        return CompileRoutineCall(expr, *routine);
    std::string folded = FoldedName(expr.text);
    if (IsBuiltin(folded))
        return CompileBuiltin(expr, folded);
    if (const PropertyBinding* property = context_.FindProperty(expr.text)) {
        if (asStatement || expr.hasArguments) {
            Error(expr.line, asStatement ? kCallOfNonFunction : kElementOfNonArray);
            return std::nullopt;
        }
        Emit(Op::GetProperty, expr.line, property->type.kind, property->id);
        return property->type;
    }
    auto overloads = context_.FindOperations(expr.text, false);
    if (!overloads.empty())
        return CompileOperationCall(expr, overloads);
    Error(expr.line, kUndefinedIdentifier);
    return std::nullopt;
}

CodeGenerator::ExprType CodeGenerator::CompileElement(const Expr& expr, const Symbol& symbol) {
    if (expr.arguments.size() != 1) {
        Error(expr.line, expr.arguments.empty() ? kNotEnoughSubscripts : kTooManySubscripts);
        return std::nullopt;
    }
    EmitLoad(symbol, expr.line);
    if (!CompileIndex(*expr.arguments[0]))
        return std::nullopt;
    Emit(Op::LoadElement, expr.line, symbol.type.kind);
    return Scalar(symbol.type.kind);
}

bool CodeGenerator::CompileIndex(const Expr& index) {
    ExprType type = CompileValue(index);
    if (!type)
        return false;
    // Reals are refused rather than converted; a Variant passes, and its conversion to Int64
    // happens when run.
    if (!IsInteger(type->kind) && type->kind != TypeKind::Variant) {
        Error(index.line, kArrayBoundsMustBeIntegers);
        return false;
    }
    EmitConversion(*type, Scalar(TypeKind::Int64), index.line);
    return true;
}

// The parameter types are known in advance, so each argument is converted while it is on top of
// the stack, unlike in CompileOperationCall. The callee may come later in the file or be the
// calling routine itself, as info.index is fixed since DeclareRoutines.
CodeGenerator::ExprType CodeGenerator::CompileRoutineCall(const Expr& expr, const RoutineInfo& info) {
    const Routine& routine = *info.routine;
    size_t count = expr.arguments.size();
    if (!CheckArgumentCount({{routine.parameters.size(), false}}, count, expr.line))
        return std::nullopt;
    bool failed = false;
    // The |= does not short-circuit, so errors in later arguments are reported too.
    for (size_t i = 0; i < count; ++i)
        failed |=
            !CompileValueAs(*expr.arguments[i], Scalar(routine.parameters[i].type), kIncompatibleParameters);
    if (failed)
        return std::nullopt;
    Emit(Op::Call, expr.line, routine.isFunction ? routine.result : TypeKind::Void, info.index,
         int32_t(count));
    return Scalar(routine.isFunction ? routine.result : TypeKind::Void);
}

// Each pair holds a parameter count and whether more arguments may follow. With {2, false} and {3,
// true}, counts 2, 3 and 5 fit and 1 does not. A single candidate can tell too many from too few;
// several give one general error.
bool CodeGenerator::CheckArgumentCount(const std::vector<std::pair<size_t, bool>>& arities, size_t count,
                                       int line) {
    for (const auto& [parameters, variadic] : arities)
        if (count == parameters || (variadic && count > parameters))
            return true;
    if (arities.size() == 1)
        Error(line, count > arities[0].first ? kTooManyParameters : kNotEnoughParameters);
    else
        Error(line, kWrongNumberOfParameters);
    return false;
}

CodeGenerator::ExprType
CodeGenerator::CompileOperationCall(const Expr& expr, const std::vector<const OperationBinding*>& overloads,
                                    const Expr* assignedValue) {
    size_t count = expr.arguments.size() + (assignedValue ? 1 : 0);
    std::vector<std::pair<size_t, bool>> arities;
    for (const OperationBinding* overload : overloads)
        arities.emplace_back(overload->parameters.size(), overload->variadicVariantTail);
    if (!CheckArgumentCount(arities, count, expr.line))
        return std::nullopt;

    // Arguments are compiled before the overload is known, because the choice needs their types;
    // the values wait on the stack unconverted. CompileExpr lets an entire array through, so only
    // Void has to be turned away here.
    std::vector<Type> types;
    bool failed = false;
    auto compileArgument = [&](const Expr& argument) {
        ExprType type = CompileExpr(argument);
        if (type && type->kind == TypeKind::Void) {
            Error(argument.line, kTypeMismatch);
            type.reset();
        }
        failed |= !type;
        types.push_back(type.value_or(Type{}));
    };
    for (const ExprPtr& argument : expr.arguments)
        compileArgument(*argument);
    if (assignedValue)
        compileArgument(*assignedValue);
    if (failed)
        return std::nullopt;

    // Arguments past the declared parameters belong to the variadic tail and are taken as
    // Variants.
    auto parameterType = [](const OperationBinding& overload, size_t i) {
        return i < overload.parameters.size() ? overload.parameters[i] : Scalar(TypeKind::Variant);
    };
    const OperationBinding* best = nullptr;
    int bestCost = std::numeric_limits<int>::max();
    bool ambiguous = false;
    for (const OperationBinding* overload : overloads) {
        size_t parameters = overload->parameters.size();
        if (count != parameters && !(overload->variadicVariantTail && count > parameters))
            continue;
        int cost = 0;
        bool viable = true;
        for (size_t i = 0; i < count && viable; ++i) {
            auto step = ImplicitConversionCost(types[i], parameterType(*overload, i));
            viable = step.has_value();
            cost += step.value_or(0);
        }
        if (!viable)
            continue;
        // The lowest total cost wins. With costs 1, 1 and 0, the second overload sets ambiguous
        // and the third clears it again; a tie matters only at the final minimum.
        if (cost < bestCost) {
            best = overload;
            bestCost = cost;
            ambiguous = false;
        } else if (cost == bestCost) {
            ambiguous = true;
        }
    }
    if (best == nullptr) {
        Error(expr.line, assignedValue ? kIncompatibleAssignment : kIncompatibleParameters);
        return std::nullopt;
    }
    if (ambiguous) {
        Error(expr.line, kAmbiguousOverload);
        return std::nullopt;
    }
    // Argument i lies count - 1 - i places below the top: of three, the first is at depth 2 and
    // the last at 0. A conversion exists for each, since the chosen overload was viable.
    for (size_t i = 0; i < count; ++i)
        EmitConversion(types[i], parameterType(*best, i), expr.line, int(count - 1 - i));
    Emit(Op::CallHost, expr.line, best->result.kind, best->id, int32_t(count));
    return best->result;
}

} // namespace platform::script
