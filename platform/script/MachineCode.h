#pragma once
// The machine's own form of a compiled program. Each instruction keeps its index, so jump
// targets, return addresses and lines stay as compiled; a common sequence of instructions
// (two operands and an integer operation, with or without storing the result; an integer
// operation on the two top values and storing its result; two operands, an integer
// comparison and the jump on it) becomes one joined instruction at the index of
// its first, which runs the whole sequence and continues after it. The instructions after
// the first stay as they were, for jumps that land among them. A jump to a joined comparison
// (the end of a loop jumping back to its test) becomes a copy of that comparison.
#include "script/Bytecode.h"
#include "script/Value.h"

#include <cstdint>
#include <vector>

namespace platform::script {

// Where a joined instruction finds an operand or puts its result.
enum class Place : uint8_t {
    Local,     // a variable of the current frame
    Global,    // a file-level variable
    Immediate, // one of the prepared program's immediates
};

enum class Joined : uint8_t {
    First = uint8_t(Op::UBound) + 1,
    // push (first op second)
    PushAdd = First,
    PushSubtract,
    PushMultiply,
    PushIntegerDivide,
    PushModulo,
    // the variable at `target` = first op second
    StoreAdd,
    StoreSubtract,
    StoreMultiply,
    StoreIntegerDivide,
    StoreModulo,
    // the variable at `target` = the two top values joined by the operation (popped)
    PopAndStoreAdd,
    PopAndStoreSubtract,
    PopAndStoreMultiply,
    PopAndStoreIntegerDivide,
    PopAndStoreModulo,
    // unless (first comparison second), jump to `target`
    JumpUnlessEqual,
    JumpUnlessNotEqual,
    JumpUnlessLess,
    JumpUnlessLessEqual,
    JumpUnlessGreater,
    JumpUnlessGreaterEqual,
};

constexpr uint8_t Code(Op op) {
    return uint8_t(op);
}
constexpr uint8_t Code(Joined joined) {
    return uint8_t(joined);
}

struct MachineInstruction {
    uint8_t code = 0; // an Op or a Joined
    TypeKind type = TypeKind::Void;
    Place firstPlace = Place::Local;
    Place secondPlace = Place::Local;
    Place targetPlace = Place::Local;
    int32_t a = 0; // an Op's `a`; a joined instruction's first operand
    int32_t b = 0; // an Op's `b`; a joined instruction's second operand
    int32_t target = 0;
    int32_t after = 0; // a joined instruction: where it goes on (the index after its sequence)
    // A copy of a joined comparison in place of a jump back to it: counts the jump's step.
    bool loopsBack = false;
};

struct PreparedProgram {
    Program program;
    std::vector<MachineInstruction> code; // code[i] starts at program.code[i]
    std::vector<Value> immediates;        // numbers only
};

PreparedProgram Prepare(Program program);

} // namespace platform::script
