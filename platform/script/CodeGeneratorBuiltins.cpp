/*
 * Compiles calls to the language's built-in functions into instructions of their own.
 * CompileBuiltin finds the row for the name, checks the argument count and compiles the first
 * argument; the case for the built-in then checks its kind, converts it where needed and emits the
 * operation. A Variant is accepted wherever a number or a text is, with a conversion emitted for
 * it. Failures are reported at once and give no type.
 */
#include "script/CodeGenerator.h"

#include "script/CompileErrors.h"

#include <array>
#include <string_view>

namespace platform::script {

namespace {

enum class Builtin {
    Str,
    Val,
    CStr,
    CDbl,
    Abs,
    Round,
    Floor,
    Ceil,
    Min,
    Max,
    Len,
    Left,
    Right,
    Mid,
    Chr,
    Asc,
    UBound
};

struct BuiltinRow {
    std::string_view foldedName;
    Builtin builtin;
    size_t minArguments;
    size_t maxArguments;
};

// Names must be spelled as FoldedName returns them, since FindBuiltin compares them exactly. Every
// row asks for at least one argument, and CompileBuiltin relies on that when it reads
// arguments[0]. A new built-in needs an enumerator, a row with the array size raised, and a case
// in the switch.
constexpr std::array<BuiltinRow, 17> kBuiltins{{
    {"str", Builtin::Str, 1, 1},
    {"val", Builtin::Val, 1, 1},
    {"cstr", Builtin::CStr, 1, 1},
    {"cdbl", Builtin::CDbl, 1, 1},
    {"abs", Builtin::Abs, 1, 1},
    {"round", Builtin::Round, 1, 1},
    {"floor", Builtin::Floor, 1, 1},
    {"ceil", Builtin::Ceil, 1, 1},
    {"min", Builtin::Min, 2, 2},
    {"max", Builtin::Max, 2, 2},
    {"len", Builtin::Len, 1, 1},
    {"left", Builtin::Left, 2, 2},
    {"right", Builtin::Right, 2, 2},
    {"mid", Builtin::Mid, 2, 3},
    {"chr", Builtin::Chr, 1, 1},
    {"asc", Builtin::Asc, 1, 1},
    {"ubound", Builtin::UBound, 1, 1},
}};

const BuiltinRow* FindBuiltin(const std::string& foldedName) {
    for (const BuiltinRow& row : kBuiltins)
        if (row.foldedName == foldedName)
            return &row;
    return nullptr;
}

bool IsNumberOrVariant(TypeKind kind) {
    return IsNumeric(kind) || kind == TypeKind::Variant;
}

bool IsTextOrVariant(TypeKind kind) {
    return kind == TypeKind::String || kind == TypeKind::Variant;
}

} // namespace

bool CodeGenerator::IsBuiltin(const std::string& foldedName) {
    return FindBuiltin(foldedName) != nullptr;
}

// Callers must have seen IsBuiltin(foldedName) return true, as CompileName does, since the row is
// used without a null test.
CodeGenerator::ExprType CodeGenerator::CompileBuiltin(const Expr& expr, const std::string& foldedName) {
    const BuiltinRow& row = *FindBuiltin(foldedName);
    size_t count = expr.arguments.size();
    if (count < row.minArguments || count > row.maxArguments) {
        Error(expr.line, count > row.maxArguments ? kTooManyParameters : kNotEnoughParameters);
        return std::nullopt;
    }
    int line = expr.line;
    const Expr& first = *expr.arguments[0];
    auto incompatible = [&]() -> ExprType {
        Error(first.line, kIncompatibleParameters);
        return std::nullopt;
    };
    // The count arguments of the string built-ins.
    auto counts = [&](size_t from) {
        bool ok = true;
        // There is no early exit, so each unsuitable argument is reported. Mid(s, 2, 3) runs this
        // for arguments 1 and 2.
        for (size_t i = from; i < count; ++i)
            ok &= CompileValueAs(*expr.arguments[i], Scalar(TypeKind::Int64), kIncompatibleParameters);
        return ok;
    };

    // Handled ahead of CompileValue, which rejects the entire array that UBound needs.
    if (row.builtin == Builtin::UBound) {
        ExprType array = CompileExpr(first);
        if (!array)
            return std::nullopt;
        if (!array->isArray)
            return incompatible();
        Emit(Op::UBound, line, array->kind);
        return Scalar(TypeKind::Int32);
    }
    ExprType type = CompileValue(first);
    if (!type)
        return std::nullopt;
    TypeKind kind = type->kind;
    // Right after the first argument was pushed.
    auto convertFirst = [&](TypeKind to) {
        // Emits the conversion without asking ImplicitConversionCost, so a built-in can make
        // conversions that are not implicit. Depth 0 is the top of the stack, so this must run
        // before another argument is pushed.
        if (kind != to)
            Emit(Op::Convert, line, to, int32_t(kind), 0);
    };

    switch (row.builtin) {
    case Builtin::Str:
        // The text of a number; explicit, so it also takes what a Variant holds.
        if (!IsNumberOrVariant(kind))
            return incompatible();
        convertFirst(TypeKind::String);
        return Scalar(TypeKind::String);
    case Builtin::CStr:
        // Wider than Str: Boolean and String pass too, and a String needs no instruction.
        if (kind == TypeKind::Nil)
            return incompatible();
        convertFirst(TypeKind::String);
        return Scalar(TypeKind::String);
    case Builtin::Val:
        if (!IsTextOrVariant(kind))
            return incompatible();
        convertFirst(TypeKind::Double);
        return Scalar(TypeKind::Double);
    case Builtin::CDbl:
        if (kind == TypeKind::Nil)
            return incompatible();
        convertFirst(TypeKind::Double);
        return Scalar(TypeKind::Double);
    case Builtin::Abs:
        if (!IsNumberOrVariant(kind))
            return incompatible();
        if (kind == TypeKind::Variant) {
            // Must precede the assignment to kind: convertFirst reads kind by reference, and would
            // see Double already and emit nothing.
            convertFirst(TypeKind::Double);
            kind = TypeKind::Double;
        }
        Emit(Op::Abs, line, kind);
        return Scalar(kind);
    case Builtin::Round:
    case Builtin::Floor:
    case Builtin::Ceil:
        if (!IsNumberOrVariant(kind))
            return incompatible();
        // The result is Double even for an integer argument, so CompileIndex refuses Floor(x) as
        // an array index.
        convertFirst(TypeKind::Double);
        Emit(row.builtin == Builtin::Round   ? Op::Round
             : row.builtin == Builtin::Floor ? Op::Floor
                                             : Op::Ceil,
             line, TypeKind::Double);
        return Scalar(TypeKind::Double);
    case Builtin::Min:
    case Builtin::Max: {
        ExprType second = CompileValue(*expr.arguments[1]);
        if (!second)
            return std::nullopt;
        if (!IsNumberOrVariant(kind) || !IsNumberOrVariant(second->kind)) {
            Error(line, kIncompatibleParameters);
            return std::nullopt;
        }
        TypeKind common = kind == TypeKind::Variant || second->kind == TypeKind::Variant
                              ? TypeKind::Double
                              : CommonNumericType(kind, second->kind);
        // Both values are on the stack by now, since the common kind depends on both types; the
        // first lies one place below the top. Min(i, v) with a Variant v works in Double.
        EmitConversion(*type, Scalar(common), line, 1);
        EmitConversion(*second, Scalar(common), line, 0);
        Emit(row.builtin == Builtin::Min ? Op::Min : Op::Max, line, common);
        return Scalar(common);
    }
    case Builtin::Len:
    case Builtin::Asc:
        if (!IsTextOrVariant(kind))
            return incompatible();
        convertFirst(TypeKind::String);
        Emit(row.builtin == Builtin::Len ? Op::Len : Op::Asc, line, TypeKind::String);
        return Scalar(TypeKind::Int32);
    case Builtin::Left:
    case Builtin::Right:
    case Builtin::Mid:
        if (!IsTextOrVariant(kind))
            return incompatible();
        // The text is converted while it is still on top; the counts go above it.
        convertFirst(TypeKind::String);
        if (!counts(1))
            return std::nullopt;
        // Three values are on the stack for Mid and two for MidToEnd, so the argument count picks
        // the instruction.
        if (row.builtin == Builtin::Mid)
            Emit(count == 3 ? Op::Mid : Op::MidToEnd, line, TypeKind::String);
        else
            Emit(row.builtin == Builtin::Left ? Op::Left : Op::Right, line, TypeKind::String);
        return Scalar(TypeKind::String);
    case Builtin::Chr:
        if (!IsNumberOrVariant(kind))
            return incompatible();
        convertFirst(TypeKind::Int64);
        Emit(Op::Chr, line, TypeKind::Int64);
        return Scalar(TypeKind::String);
    // Already returned above; listed so that the switch names every enumerator.
    case Builtin::UBound:
        break;
    }
    return std::nullopt;
}

} // namespace platform::script
