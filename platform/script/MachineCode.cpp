/*
 * Rewrites compiled code into the machine's form in three passes. Prepare copies the instructions
 * one to one, then has JoinAt lay a joined instruction over the first of each sequence it
 * recognises, and last replaces jumps to a joined comparison with a copy of it. Matching reads the
 * compiled code, which stays unchanged, while results go to the prepared code, so sequences may
 * overlap. The copying has to come first, as JoinAt writes to slots that must already exist.
 */
#include "script/MachineCode.h"

#include <optional>

namespace platform::script {

namespace {

bool IsOperand(Op op) {
    return op == Op::LoadLocal || op == Op::LoadGlobal || op == Op::PushInteger;
}

bool IsStore(Op op) {
    return op == Op::StoreLocal || op == Op::StoreGlobal;
}

// The operations in the order of their joined forms (Joined::PushAdd, StoreAdd, JumpUnlessEqual
// and the ones after them).
constexpr Op kArithmetic[] = {Op::Add, Op::Subtract, Op::Multiply, Op::IntegerDivide, Op::Modulo};
constexpr Op kComparisons[] = {Op::Equal,     Op::NotEqual, Op::Less,
                               Op::LessEqual, Op::Greater,  Op::GreaterEqual};

template <size_t count>
std::optional<uint8_t> OffsetIn(const Op (&ops)[count], Op op) {
    for (size_t i = 0; i < count; ++i) {
        if (ops[i] == op)
            return uint8_t(i);
    }
    return std::nullopt;
}

// Jumping when a comparison holds is jumping unless its opposite holds (integers only: no NaN).
uint8_t OppositeComparison(uint8_t offset) {
    // Equal/NotEqual, Less/GreaterEqual, LessEqual/Greater
    static constexpr uint8_t kOpposite[] = {1, 0, 5, 4, 3, 2};
    // Offset 2 (Less) gives 5 (GreaterEqual), and 5 gives 2 back.
    return kOpposite[offset];
}

class Preparer {
public:
    explicit Preparer(PreparedProgram& prepared) : prepared_(prepared) {}

    void JoinAt(size_t i) {
        const std::vector<Instruction>& code = prepared_.program.code;
        // The joined arithmetic is for integers; an operation of another type keeps its plain
        // instruction.
        if (auto offset = OffsetIn(kArithmetic, code[i].op);
            offset && IsInteger(code[i].type) && i + 1 < code.size() && IsStore(code[i + 1].op)) {
            MachineInstruction& joined = prepared_.code[i];
            // The offset picks the form: Modulo is 4 in kArithmetic, and PopAndStoreAdd + 4 is
            // PopAndStoreModulo.
            joined.code = Code(Joined::PopAndStoreAdd) + *offset;
            SetTarget(code[i + 1], joined);
            joined.after = int32_t(i + 2);
            return;
        }
        if (i + 2 >= code.size() || !IsOperand(code[i].op) || !IsOperand(code[i + 1].op))
            return;
        const Instruction& operation = code[i + 2];
        // Null when the sequence ends the code: arithmetic then takes the push form, and a
        // comparison is not joined.
        const Instruction* after = i + 3 < code.size() ? &code[i + 3] : nullptr;
        MachineInstruction joined;
        joined.type = operation.type;
        if (auto offset = OffsetIn(kArithmetic, operation.op); offset && IsInteger(operation.type)) {
            if (after && IsStore(after->op)) {
                joined.code = Code(Joined::StoreAdd) + *offset;
                SetTarget(*after, joined);
                // With the first operand at index 10 the store stands at 13, so the run goes on at
                // 14; the push form below goes on at 13.
                joined.after = int32_t(i + 4);
            } else {
                joined.code = Code(Joined::PushAdd) + *offset;
                joined.after = int32_t(i + 3);
            }
        } else if (auto comparison = OffsetIn(kComparisons, operation.op);
                   comparison && (IsInteger(operation.type) || operation.type == TypeKind::Boolean) &&
                   after && (after->op == Op::JumpIfFalse || after->op == Op::JumpIfTrue)) {
            // The joined forms jump unless their comparison holds, which is what JumpIfFalse does.
            // JumpIfTrue after Less therefore becomes JumpUnlessGreaterEqual.
            const uint8_t unless =
                after->op == Op::JumpIfTrue ? OppositeComparison(*comparison) : *comparison;
            joined.code = Code(Joined::JumpUnlessEqual) + unless;
            joined.target = after->a;
            joined.after = int32_t(i + 4);
        } else {
            return;
        }
        // Left until a form has matched, because SetOperand appends to the immediates and a
        // sequence that is not joined must add none.
        SetOperand(code[i], joined.firstPlace, joined.a);
        SetOperand(code[i + 1], joined.secondPlace, joined.b);
        prepared_.code[i] = joined;
    }

private:
    static void SetTarget(const Instruction& store, MachineInstruction& joined) {
        joined.targetPlace = store.op == Op::StoreLocal ? Place::Local : Place::Global;
        joined.target = store.a;
    }

    void SetOperand(const Instruction& in, Place& place, int32_t& index) {
        if (in.op == Op::PushInteger) {
            place = Place::Immediate;
            index = int32_t(prepared_.immediates.size());
            prepared_.immediates.push_back(IntegerValue(in.type, in.a));
        } else {
            place = in.op == Op::LoadLocal ? Place::Local : Place::Global;
            index = in.a;
        }
    }

    PreparedProgram& prepared_;
};

} // namespace

PreparedProgram Prepare(Program program) {
    PreparedProgram prepared;
    prepared.program = std::move(program);
    const std::vector<Instruction>& code = prepared.program.code;
    prepared.code.reserve(code.size());
    for (const Instruction& in : code) {
        MachineInstruction plain;
        plain.code = Code(in.op);
        plain.type = in.type;
        plain.a = in.a;
        plain.b = in.b;
        prepared.code.push_back(plain);
    }
    Preparer preparer(prepared);
    for (size_t i = 0; i < code.size(); ++i)
        preparer.JoinAt(i);
    // Only a comparison joined where it was compiled (not a copy made here in place of another
    // jump), so that every jump back a loop makes still counts its step.
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i].op != Op::Jump || code[size_t(code[i].a)].op == Op::Jump)
            continue;
        const MachineInstruction& target = prepared.code[size_t(code[i].a)];
        if (target.code >= Code(Joined::JumpUnlessEqual) &&
            target.code <= Code(Joined::JumpUnlessGreaterEqual)) {
            // The copy brings the comparison's `after` along: a jump at 20 to a test joined over 5
            // to 8 goes on at 9, in the loop's body, while the test holds.
            prepared.code[i] = target;
            prepared.code[i].loopsBack = size_t(code[i].a) <= i;
        }
    }
    return prepared;
}

} // namespace platform::script
