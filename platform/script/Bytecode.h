#pragma once
// The compiled form of a script: typed instructions for a stack machine. Every value an
// instruction takes or leaves has a type the compiler knew, carried in the instruction's
// `type` where the operation depends on it, so the machine never inspects a value to decide
// what an instruction means (only Variant values carry their type at run time).
//
// Conventions for the machine:
// - Operands are popped in reverse of the order they were pushed: for a binary operation the
//   right operand is on top. Arguments of calls are pushed first to last.
// - Integer arithmetic works in the instruction's type and wraps in two's complement; Single
//   and Double in IEEE arithmetic.
// - Indexes, array bounds and the counts of the string built-ins arrive as Int64.
// - Each function's frame holds its `variables` (parameters first, in order), each starting at the
//   zero value of its type (an array slot: an empty array) when the function is entered;
//   globals likewise at the start of every run.
#include "script/ScriptTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::script {

enum class Op : uint8_t {
    // ---- values ----
    PushInteger,  // push `a` as `type` (Boolean, or an integer type of at most 32 bits)
    PushConstant, // push constants[a] (Int64, Double or String)
    PushNil,      // push a Variant holding nothing
    PushDefault,  // push the zero value of `type`: 0, 0.0, False, "" or Nil
    Pop,          // drop the top value
    // ---- variables; `a` is the slot ----
    LoadLocal,
    StoreLocal, // pops the value
    LoadGlobal,
    StoreGlobal,
    LoadElement,  // pops index, array; pushes the element (out of bounds: run-time error)
    StoreElement, // pops value, index, array
    NewArray,     // pops the last index; pushes a new array of `type` elements 0 to that index
    ResizeArray,  // pops the last index, array; keeps the elements up to the new last index
    // ---- conversion ----
    // Converts the value `b` places below the top (0: the top) from the type `a` (a TypeKind)
    // to `type`. Between numbers: to an integer type wraps, from a real truncates toward zero;
    // out of a Variant: checked when run; String and numbers: the text of the number, or the
    // number a text starts with.
    Convert,
    // ---- arithmetic; both operands and the result are of `type` ----
    Add,
    Subtract,
    Multiply,
    Divide, // Double only
    IntegerDivide,
    Modulo,
    Power,       // Double only
    Negate,      // one operand
    Concatenate, // two Strings
    // ---- comparisons: both operands of `type`, the result Boolean ----
    // For a Variant `type` the machine compares the values held (numbers as numbers, texts
    // byte-wise); Boolean supports Equal and NotEqual only.
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    IsNil, // pops a Variant; True when it holds nothing
    // ---- logic on Booleans (And and Or are compiled to jumps) ----
    Not,
    Xor,
    // ---- control; `a` is the index of the target instruction ----
    Jump,
    JumpIfFalse, // pops a Boolean
    JumpIfTrue,
    // Calls functions[a] with its parameters on the stack; a Function leaves its result.
    Call,
    // Calls the context operation with id `a` with `b` arguments (more than its declared
    // parameters when it has a variadic tail: the extra ones are Variants); leaves its result
    // when it has one.
    CallHost,
    GetProperty, // pushes the context property with id `a`
    SetProperty, // pops the value for the context property with id `a`
    Return,      // leaves a Sub; in the body, ends the run
    ReturnValue, // pops a Function's result and leaves it
    // The end of a For turn: adds the step to the counter (a local for ForNext, a global for
    // ForNextGlobal, slot `a`, of `type`) and pushes whether the loop goes on: True while the
    // exact sum has not passed the limit (up for a step of 0 or more, down below it). The
    // limit is local `b`, the step local `b` + 1 (an Int64 for an integer counter). A sum
    // beyond the counter type's range has passed the limit; the counter keeps its wrapped bits.
    // A JumpIfTrue back to the loop's body always follows (the machine may take it at once).
    ForNext,
    ForNextGlobal,
    // ---- built-ins ----
    Abs,      // `type`: a number of that type
    Round,    // Double -> Double, halves away from zero
    Floor,    // Double -> Double
    Ceil,     // Double -> Double
    Min,      // two of `type`
    Max,      // two of `type`
    Len,      // String -> Integer: bytes
    Left,     // String, Int64 count -> String
    Right,    // String, Int64 count -> String
    Mid,      // String, Int64 start (1 is the first byte), Int64 count -> String
    MidToEnd, // String, Int64 start -> String
    Chr,      // Int64 -> String of that one byte
    Asc,      // String -> Integer: its first byte, -1 for the empty string
    UBound,   // array -> Integer: its last index, -1 when empty
};

struct Instruction {
    Op op = Op::Pop;
    TypeKind type = TypeKind::Void;
    int32_t a = 0;
    int32_t b = 0;
};

// A constant the instructions push: an Int64, a Double or a String.
struct Constant {
    TypeKind type = TypeKind::Int64;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

struct FunctionInfo {
    std::string name;  // as declared; "" for the script's body
    int32_t entry = 0; // index of its first instruction
    int32_t parameterCount = 0;
    // The most values the function's instructions ever hold on the stack at once, so that a
    // frame's stack can be made once, at entry.
    int32_t maxStack = 0;
    std::vector<Type> variables; // parameters, then the locals the function declares
    Type result;                 // Void for a Sub and for the body
};

// How many values an instruction takes from the stack and leaves on it.
struct StackUse {
    int pops = 0;
    int pushes = 0;
};
StackUse StackUseOf(const Instruction& instruction);

struct Program {
    std::vector<Instruction> code;
    std::vector<int32_t> lines; // for each instruction, the source line it came from
    std::vector<Constant> constants;
    std::vector<FunctionInfo> functions; // functions[0] is the body, run top to bottom
    std::vector<Type> globals;           // the file-level variables, fresh at every run
};

} // namespace platform::script
