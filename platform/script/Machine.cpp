/*
 * Runs a prepared program to its end, or to its first error, on a stack of values. The free
 * Execute makes a Run, which holds the state of that one run: stack, globals, frames and
 * constants. Its loop takes the instructions one at a time; script calls go through Enter and
 * Leave, host calls through CallHost, and instructions without a case of their own through
 * Builtin. Errors are thrown as Fault from any depth, and Run::Execute turns them into a
 * RuntimeError with its line. Backward jumps and calls count against the step budget, work on long
 * texts and arrays against the RunBudget.
 */
#include "script/Machine.h"

#include "script/MachineCode.h"
#include "script/RunBudget.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace platform::script {

namespace {

// Ends a run from deep inside an instruction; caught once, in Execute.
struct Fault {
    RuntimeErrorKind kind;
};

// Marked as not returning, so that functions such as Arithmetic need no value after a call to it.
[[noreturn]] void Fail(RuntimeErrorKind kind) {
    throw Fault{kind};
}

// Relies on TypeKind listing the unsigned types in one run from UInt8 to UInt64.
bool IsUnsignedKind(TypeKind kind) {
    return kind >= TypeKind::UInt8 && kind <= TypeKind::UInt64;
}

// The type decides how the same 64 bits are read: with all bits set, a UInt64 is above 1, while an
// Int64 is -1 and below it.
std::partial_ordering CompareIntegers(TypeKind type, int64_t a, int64_t b) {
    if (IsUnsignedKind(type))
        return uint64_t(a) <=> uint64_t(b);
    return a <=> b;
}

// Whole numbers and Booleans compare exactly when both or neither is a UInt64. A UInt64 against
// another integer goes through ToReal, like the remaining pairs, because no 64-bit integer type
// holds both ranges.
std::partial_ordering CompareVariants(const Value& a, const Value& b) {
    if (a.kind == TypeKind::String && b.kind == TypeKind::String)
        return a.Text().compare(b.Text()) <=> 0;
    const bool integers = (IsInteger(a.kind) || a.kind == TypeKind::Boolean) &&
                          (IsInteger(b.kind) || b.kind == TypeKind::Boolean);
    if (integers && a.kind != TypeKind::UInt64 && b.kind != TypeKind::UInt64)
        return a.integer <=> b.integer;
    if (integers && a.kind == TypeKind::UInt64 && b.kind == TypeKind::UInt64)
        return uint64_t(a.integer) <=> uint64_t(b.integer);
    return ToReal(a) <=> ToReal(b);
}

// Goes by the instruction's type, so both operands must already have it; only for types other than
// numbers, Booleans and strings does the kind of each value decide.
std::partial_ordering Compare(TypeKind type, const Value& a, const Value& b) {
    if (IsInteger(type) || type == TypeKind::Boolean)
        return CompareIntegers(type, a.integer, b.integer);
    if (IsReal(type))
        return a.real <=> b.real;
    if (type == TypeKind::String)
        return a.Text().compare(b.Text()) <=> 0;
    return CompareVariants(a, b);
}

// Both operands must already be of `type`. Division by zero is an error for integers only; reals
// give an infinity or NaN. Op::Divide and Op::Power are for reals: with an integer type they end
// in TypeMismatch.
Value Arithmetic(Op op, TypeKind type, const Value& a, const Value& b) {
    if (IsReal(type)) {
        switch (op) {
        case Op::Add:
            return RealValue(type, a.real + b.real);
        case Op::Subtract:
            return RealValue(type, a.real - b.real);
        case Op::Multiply:
            return RealValue(type, a.real * b.real);
        case Op::Divide:
            return RealValue(type, a.real / b.real);
        case Op::Power:
            return RealValue(type, std::pow(a.real, b.real));
        default:
            Fail(RuntimeErrorKind::TypeMismatch);
        }
    }
    if (!IsInteger(type))
        Fail(RuntimeErrorKind::TypeMismatch);
    // Computed on the bits, so that overflow wraps without undefined behaviour.
    const uint64_t x = uint64_t(a.integer);
    const uint64_t y = uint64_t(b.integer);
    switch (op) {
    case Op::Add:
        return IntegerValue(type, WrapInteger(type, x + y));
    case Op::Subtract:
        return IntegerValue(type, WrapInteger(type, x - y));
    case Op::Multiply:
        return IntegerValue(type, WrapInteger(type, x * y));
    case Op::IntegerDivide:
    case Op::Modulo: {
        if (y == 0)
            Fail(RuntimeErrorKind::DivisionByZero);
        const bool divide = op == Op::IntegerDivide;
        // Unsigned types divide the raw bits: read as signed, a UInt64 with its highest bit set
        // would be negative.
        if (IsUnsigned(type))
            return IntegerValue(type, WrapInteger(type, divide ? x / y : x % y));
        if (b.integer == -1) // the smallest value divided by -1 wraps to itself
            return IntegerValue(type, divide ? WrapInteger(type, 0 - x) : 0);
        return IntegerValue(
            type, WrapInteger(type, uint64_t(divide ? a.integer / b.integer : a.integer % b.integer)));
    }
    default:
        Fail(RuntimeErrorKind::TypeMismatch);
    }
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return std::min(std::max(value, low), high);
}

// Relies on TypeKind listing the integer types in one run from Int8 to UInt64.
bool IsIntegerKind(TypeKind kind) {
    return kind >= TypeKind::Int8 && kind <= TypeKind::UInt64;
}

// WrapInteger for the common types, without a call.
int64_t Wrap(TypeKind kind, uint64_t bits) {
    // Keeps the low 32 bits and extends their sign: 2147483647 + 1 becomes -2147483648.
    if (kind == TypeKind::Int32)
        return int64_t(int32_t(uint32_t(bits)));
    // A UInt64 is kept as its bits in the signed field, so both types need no change.
    if (kind == TypeKind::Int64 || kind == TypeKind::UInt64)
        return int64_t(bits);
    return WrapInteger(kind, bits);
}

// With a NaN the order is unordered: NotEqual is then true and the other five comparisons are
// false.
bool Compared(Op op, std::partial_ordering order) {
    switch (op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::Greater:
        return order > 0;
    default:
        return order >= 0;
    }
}

// A number left in a stack slot: the slot holds no text or array (its previous value was a
// number, or released).
void SetNumber(Value& slot, TypeKind kind, int64_t bits) {
    slot.kind = kind;
    slot.integer = bits;
}

// x \ y or x Mod y of a signed integer type for y > 0, which cannot overflow; types of at most
// 32 bits divide in 32 bits, which processors do several times faster.
int64_t PositiveDivision(bool remainder, TypeKind type, int64_t x, int64_t y) {
    // The caller keeps unsigned types out, so both values fit 32 bits here, and with a positive
    // divisor the result fits the type without wrapping.
    if (type != TypeKind::Int64) {
        const auto a = int32_t(x);
        const auto b = int32_t(y);
        return remainder ? a % b : a / b;
    }
    return remainder ? x % y : x / y;
}

// x op y in the integer type `type`, wrapping; \ and Mod of a divisor not above 0 or of an
// unsigned type take the checked path.
template <Op op>
int64_t IntegerOperation(TypeKind type, const Value& x, const Value& y) {
    const uint64_t a = uint64_t(x.integer);
    const uint64_t b = uint64_t(y.integer);
    if constexpr (op == Op::Add)
        return Wrap(type, a + b);
    else if constexpr (op == Op::Subtract)
        return Wrap(type, a - b);
    else if constexpr (op == Op::Multiply)
        return Wrap(type, a * b);
    else {
        // A divisor of 0 has to raise DivisionByZero and one of -1 can overflow; Arithmetic
        // handles both, so the quick division sees only positive divisors.
        if (IsUnsignedKind(type) || y.integer <= 0)
            return Arithmetic(op, type, x, y).integer;
        return PositiveDivision(op == Op::Modulo, type, x.integer, y.integer);
    }
}

template <Op op>
bool IntegerComparison(TypeKind type, const Value& x, const Value& y) {
    return Compared(op, CompareIntegers(type, x.integer, y.integer));
}

// The counter after one For turn and whether the loop goes on (see Op::ForNext). For integers
// the test is on the distance left to the limit, so that a counter at its type's last value
// ends the loop instead of wrapping back to its first.
bool ForNext(TypeKind type, Value& counter, const Value& limit, const Value& step) {
    if (IsReal(type)) {
        // A Single counter is rounded to float after each addition, as its type would hold it.
        const double next =
            type == TypeKind::Single ? double(float(counter.real + step.real)) : counter.real + step.real;
        counter.real = next;
        // The sign of the step picks the direction. A step of 0 goes on for as long as the counter
        // is not above the limit, until a budget ends the run.
        return step.real >= 0 ? next <= limit.real : next >= limit.real;
    }
    // For 1 To 10 Step 4: at 1 the distance is 9, so the loop goes on with 5, and then with 9;
    // there the distance of 1 is below 4, and the loop ends with the counter at 13.
    const uint64_t from = uint64_t(counter.integer);
    const uint64_t to = uint64_t(limit.integer);
    const uint64_t stride = uint64_t(step.integer);
    // Taken before the counter moves: a counter already past its limit must end the loop, and its
    // unsigned distance would come out huge.
    const std::partial_ordering order = CompareIntegers(type, counter.integer, limit.integer);
    counter.integer = Wrap(type, from + stride);
    // Both values lie in one 64-bit range, so the distance between them is exact in 64 bits.
    if (step.integer >= 0)
        return order <= 0 && to - from >= stride;
    // Downwards the signs are turned: from 10 to 1 by -4, 0 - stride is 4 and the distances are 9,
    // 5 and 1, so the counter goes to 6 and 2 and the loop ends at -2.
    return order >= 0 && from - to >= 0 - stride;
}

// Positions are indexes, not pointers, because the stack moves when it grows.
struct Frame {
    int32_t function = 0;
    int32_t returnTo = 0; // the caller's next instruction
    size_t base = 0;      // the stack index of its first variable
};

// The run-time error for what ended a budget.
RuntimeErrorKind KindOf(BudgetEnd end) {
    switch (end) {
    case BudgetEnd::Time:
        return RuntimeErrorKind::TimeBudgetExhausted;
    case BudgetEnd::Bytes:
        return RuntimeErrorKind::MemoryBudgetExhausted;
    default:
        return RuntimeErrorKind::Stopped;
    }
}

void FailOn(BudgetEnd end) {
    if (end != BudgetEnd::None)
        Fail(KindOf(end));
}

// One run of a program. The stack holds every frame's variables followed by its operands;
// the instructions work on it through a pointer past the top value. Slots above the top
// hold no text or array, so that growing or discarding the stack never counts a reference
// twice.
class Run {
public:
    // constants_ takes its size from program_, which therefore has to be declared before it. The
    // program and the budget are kept as references and must outlive the Run.
    Run(const PreparedProgram& prepared, ScriptHost* host, int64_t stepBudget, RunBudget& budget)
        : prepared_(prepared), program_(prepared.program), host_(host), stepBudget_(stepBudget),
          budget_(budget), constants_(program_.constants.size()) {}

    // To be called once per Run: it appends to globals_ and frames_, which must start out empty
    // for the indexes to fit.
    std::optional<RuntimeError> Execute();

private:
    // Makes the frame of functions[function], whose arguments are the top values; the new top.
    Value* Enter(Value* top, int32_t function, int32_t returnTo);
    // Leaves the innermost frame, its result (if any) on the caller's stack; the new top.
    Value* Leave(Value* top, bool withResult);
    Value* CallHost(Value* top, const MachineInstruction& instruction);
    void Builtin(Value* top, const Instruction& instruction);
    // Ends the run when `bytes` more would pass the bytes its budget allows.
    void Reserve(int64_t bytes) const {
        // Called before the memory is taken, so that a request over the budget ends the run
        // without being carried out.
        if (!budget_.Allows(bytes))
            Fail(RuntimeErrorKind::MemoryBudgetExhausted);
    }
    // Work on `bytes` bytes done: ends the run when its budget is spent.
    void Spent(int64_t bytes) { FailOn(budget_.Spent(bytes)); }
    void CheckBudget() { FailOn(budget_.Check()); }
    // The reference stays valid for the whole run, as constants_ never changes its size.
    const Value& ConstantValue(int32_t index);
    // Has to be read again after Enter and Leave: the innermost frame is another one, and Enter
    // may have moved the stack.
    Value* Base() { return stack_.data() + frames_.back().base; }
    int LineBefore(const MachineInstruction* next) const {
        const size_t at = next > prepared_.code.data() ? size_t(next - prepared_.code.data() - 1) : 0;
        return at < program_.lines.size() ? program_.lines[at] : 0;
    }

    const PreparedProgram& prepared_;
    const Program& program_;
    ScriptHost* host_;
    int64_t stepBudget_;
    RunBudget& budget_;
    // Its size is the room made so far, not the values in use; the top is a pointer held by
    // Execute and handed to the methods.
    std::vector<Value> stack_;
    std::vector<Value> globals_;
    std::vector<Frame> frames_;
    std::vector<Value> constants_; // made on first use (Nil until then)
};

// The arguments already on the stack become the first variables in place, without copying. With
// two arguments in slots 10 and 11 the top is at 12 and the base becomes 10.
Value* Run::Enter(Value* top, int32_t function, int32_t returnTo) {
    // The main program's frame is counted too, so kMaxCallDepth calls can be open above it.
    if (int(frames_.size()) > kMaxCallDepth)
        Fail(RuntimeErrorKind::CallDepthExceeded);
    const FunctionInfo& info = program_.functions[size_t(function)];
    const size_t base = size_t(top - stack_.data()) - size_t(info.parameterCount);
    // Room for the variables and the deepest operand stack is made here at once, because the
    // pushes in the loop do not check for space; maxStack must therefore not be too low.
    const size_t needed = base + info.variables.size() + size_t(info.maxStack);
    if (needed > stack_.size()) {
        // Growing moves the values and voids pointers into the stack: the top is derived again
        // here, and the caller reads Base() again. At least doubling keeps such moves rare.
        stack_.resize(std::max(needed, stack_.size() * 2));
        top = stack_.data() + base + info.parameterCount;
    }
    frames_.push_back(Frame{function, returnTo, base});
    // Starts after the arguments, which keep their values. The other variables start as an array
    // of no elements, as Nil for a Variant, or with zero bits in their own type.
    for (size_t i = size_t(info.parameterCount); i < info.variables.size(); ++i, ++top) {
        const Type type = info.variables[i];
        if (type.isArray)
            *top = Value::NewArray(type.kind, 0);
        else
            SetNumber(*top, type.kind == TypeKind::Variant ? TypeKind::Nil : type.kind, 0);
    }
    return top;
}

// Releases the slots of the frame from the top down, arguments included, which keeps the rule that
// slots above the top hold no text or array.
Value* Run::Leave(Value* top, bool withResult) {
    Value* base = Base();
    frames_.pop_back();
    if (withResult) {
        // Taken out first, because the slots below it are released before it is put where the
        // frame began.
        Value result = std::move(*--top);
        while (top != base)
            (--top)->Release();
        *top++ = std::move(result);
    } else {
        while (top != base)
            (--top)->Release();
    }
    return top;
}

Value* Run::CallHost(Value* top, const MachineInstruction& in) {
    if (!host_)
        Fail(RuntimeErrorKind::HostException);
    // The host gets the stack slots themselves, so they are released only after it returns.
    Value* first = top - in.b;
    Value result = host_->CallOperation(in.a, std::span<Value>(first, size_t(in.b)));
    while (top != first)
        (--top)->Release();
    // The result is brought to the declared type, since later instructions rely on it without
    // looking at the kind. A Void call drops the result and pushes nothing.
    if (in.type != TypeKind::Void) {
        auto converted = Convert(result, in.type);
        if (!converted)
            Fail(RuntimeErrorKind::TypeMismatch);
        *top++ = std::move(*converted);
    }
    return top;
}

const Value& Run::ConstantValue(int32_t index) {
    Value& value = constants_[size_t(index)];
    // Nil marks a constant not made yet, so a text is built from the program once and then taken
    // from here.
    if (value.kind == TypeKind::Nil) {
        const Constant& constant = program_.constants[size_t(index)];
        if (constant.type == TypeKind::String)
            value = StringValue(constant.text);
        else if (constant.type == TypeKind::Double)
            value = RealValue(TypeKind::Double, constant.real);
        else
            value = IntegerValue(constant.type, constant.integer);
    }
    return value;
}

std::optional<RuntimeError> Run::Execute() {
    const MachineInstruction* const code = prepared_.code.data();
    const MachineInstruction* next = code; // the instruction after the one under way
    try {
        CheckBudget(); // a run started once the runs are stopped or the budget spent ends at once
        // Filled completely before the pointer to them is taken below, which growth would void.
        for (const Type& type : program_.globals)
            globals_.push_back(type.isArray ? Value::NewArray(type.kind, 0) : DefaultValue(type.kind));
        stack_.resize(64);
        frames_.reserve(16);
        // Function 0 is the main program. Its frame begins at slot 0, so it must take no
        // parameters.
        Value* top = Enter(stack_.data(), 0, 0);
        Value* locals = Base();
        Value* const globals = globals_.data();
        int64_t steps = 0;
        const int64_t budget = stepBudget_;
        // Every 1024th step reads the clock: a step that takes long (a copy of a long string)
        // reads it itself.
        auto step = [this, &steps, budget] {
            // With a budget of 5 the sixth step fails. Calls, backward jumps and host accesses are
            // counted, not single instructions: code without them only moves forward and so comes
            // to an end.
            if (++steps > budget)
                Fail(RuntimeErrorKind::StepBudgetExhausted);
            if ((steps & 1023) == 0) [[unlikely]]
                CheckBudget();
        };
        // Where the joined instructions find their operands: locals, globals, immediates.
        const Value* places[3] = {locals, globals, prepared_.immediates.data()};
        // The place picks the base pointer, so operands are read where they lie, without a push.
        // places[0] has to follow `locals` at each call and return.
        auto first = [&places](const MachineInstruction& in) -> const Value& {
            return places[size_t(in.firstPlace)][in.a];
        };
        auto second = [&places](const MachineInstruction& in) -> const Value& {
            return places[size_t(in.secondPlace)][in.b];
        };
        // `bits` is worked out before the call, so the target may also be an operand, as in i = i
        // + 1. The old value is released here because SetNumber overwrites without releasing.
        auto store = [&locals, globals](const MachineInstruction& in, int64_t bits) {
            Value& target = (in.targetPlace == Place::Local ? locals : globals)[in.target];
            target.Release();
            SetNumber(target, in.type, bits);
        };
        auto jump = [&](int32_t target) {
            // Only a jump backwards can form a loop, so only that costs a step. The step comes
            // before `next` changes, so that a failure is listed at the jump and not at its
            // target.
            if (code + target < next)
                step();
            next = code + target;
        };
        next = code + program_.functions[0].entry;
        for (;;) {
            // Advanced before the work is done, which LineBefore counts on.
            const MachineInstruction& in = *next++;
            switch (in.code) {
            case Code(Op::PushInteger):
                // Overwriting the slot without a release is possible because slots above the top
                // hold no text or array.
                SetNumber(*top++, in.type, in.a);
                break;
            case Code(Op::PushConstant):
                *top++ = ConstantValue(in.a);
                break;
            case Code(Op::PushNil):
                SetNumber(*top++, TypeKind::Nil, 0);
                break;
            case Code(Op::PushDefault):
                *top++ = DefaultValue(in.type);
                break;
            case Code(Op::Pop):
                (--top)->Release();
                break;
            case Code(Op::LoadLocal):
                *top++ = locals[in.a];
                break;
            case Code(Op::StoreLocal):
                // Moved, not copied: a copy would leave a second reference in the slot above the
                // top.
                locals[in.a] = std::move(*--top);
                break;
            case Code(Op::LoadGlobal):
                *top++ = globals[in.a];
                break;
            case Code(Op::StoreGlobal):
                globals[in.a] = std::move(*--top);
                break;
            case Code(Op::LoadElement): {
                // The array lies below its index.
                const int64_t index = top[-1].integer;
                const ArrayData* array = top[-2].Array();
                if (!array)
                    Fail(RuntimeErrorKind::TypeMismatch);
                if (index < 0 || uint64_t(index) >= array->size())
                    Fail(RuntimeErrorKind::IndexOutOfBounds);
                // Copied out before the array's slot is overwritten, since that slot may hold the
                // last reference to the array.
                Value element = (*array)[size_t(index)];
                --top;
                top[-1] = std::move(element);
                break;
            }
            case Code(Op::StoreElement): {
                // From the bottom up the operands are the array, the index and the new value.
                const int64_t index = top[-2].integer;
                ArrayData* array = top[-3].Array();
                if (!array)
                    Fail(RuntimeErrorKind::TypeMismatch);
                if (index < 0 || uint64_t(index) >= array->size())
                    Fail(RuntimeErrorKind::IndexOutOfBounds);
                (*array)[size_t(index)] = std::move(top[-1]);
                // The value was moved into the array and the index is a number, so only the
                // array's slot needs a release.
                top -= 2;
                (--top)->Release();
                break;
            }
            case Code(Op::NewArray):
            case Code(Op::ResizeArray): {
                // The operand is the last index, not the count: 9 makes ten elements and -1 an
                // empty array.
                const int64_t last = top[-1].integer;
                if (last < -1)
                    Fail(RuntimeErrorKind::IndexOutOfBounds);
                // Both limits are checked before the byte count is computed, and the budget is
                // asked before the memory is taken; the work of filling it is charged afterwards.
                if (last >= kMaxArrayElements)
                    Fail(RuntimeErrorKind::ArrayTooLarge);
                const auto bytes = int64_t(sizeof(Value)) * (last + 1);
                Reserve(bytes);
                if (in.code == Code(Op::NewArray)) {
                    top[-1] = Value::NewArray(in.type, size_t(last + 1));
                    Spent(bytes);
                    break;
                }
                // The array lies under the last index here, and both leave the stack; NewArray
                // instead puts its array in the place of the index.
                if (!top[-2].IsArray())
                    Fail(RuntimeErrorKind::TypeMismatch);
                top[-2].ResizeArray(size_t(last + 1), DefaultValue(in.type));
                Spent(bytes);
                --top;
                (--top)->Release();
                break;
            }
            case Code(Op::Convert): {
                // in.b tells how far below the top the value lies: with b = 1 the left operand is
                // converted after the right one was pushed.
                Value& value = top[-1 - in.b];
                // Between integer types only the bits are wrapped: an Int64 of 4294967295 becomes
                // the Int32 -1. The array test keeps arrays out whatever their kind says.
                if (IsIntegerKind(in.type) && IsIntegerKind(value.kind) && !value.IsArray()) {
                    SetNumber(value, in.type, Wrap(in.type, uint64_t(value.integer)));
                    break;
                }
                auto converted = Convert(value, in.type);
                if (!converted)
                    Fail(RuntimeErrorKind::TypeMismatch);
                value = std::move(*converted);
                Spent(int64_t(value.Text().size()));
                break;
            }
            case Code(Op::Add):
            case Code(Op::Subtract):
            case Code(Op::Multiply):
                if (IsIntegerKind(in.type)) {
                    // Both operands must already be of in.type, as only the left slot's bits
                    // change and its kind stays. Being numbers, they need no release.
                    const uint64_t y = uint64_t(top[-1].integer);
                    --top;
                    Value& left = top[-1];
                    const uint64_t x = uint64_t(left.integer);
                    left.integer = Wrap(in.type, in.code == Code(Op::Add)        ? x + y
                                                 : in.code == Code(Op::Subtract) ? x - y
                                                                                 : x * y);
                    break;
                }
                // Types other than integers get here; the next test is for integers too, so they
                // go on to Arithmetic.
                [[fallthrough]];
            case Code(Op::IntegerDivide):
            case Code(Op::Modulo):
                if (IsIntegerKind(in.type) && !IsUnsignedKind(in.type) && top[-1].integer > 0) {
                    const int64_t y = top[-1].integer;
                    --top;
                    Value& left = top[-1];
                    left.integer = PositiveDivision(in.code == Code(Op::Modulo), in.type, left.integer, y);
                    break;
                }
                // Left for Arithmetic are the other types, the unsigned ones, and divisors of 0 or
                // below, with their error and overflow cases.
                [[fallthrough]];
            case Code(Op::Divide):
            case Code(Op::Power): {
                Value result = Arithmetic(Op(in.code), in.type, top[-2], top[-1]);
                (--top)->Release();
                top[-1] = std::move(result);
                break;
            }
            case Code(Op::Negate): {
                // Negation runs on the unsigned bits, so the smallest value of a signed type wraps
                // to itself instead of overflowing.
                Value& value = top[-1];
                if (IsReal(in.type))
                    value.real = -value.real;
                else
                    value.integer = WrapInteger(in.type, 0 - uint64_t(value.integer));
                break;
            }
            case Code(Op::Concatenate): {
                // Refers to the text in the top slot, which is therefore released only after the
                // append.
                const std::string& right = top[-1].Text();
                Value& left = top[-2];
                const size_t joined = left.Text().size() + right.size();
                if (joined > kMaxStringBytes)
                    Fail(RuntimeErrorKind::StringTooLong);
                // An empty right side leaves the left text as it is, at no cost. Otherwise the
                // whole joined length is reserved and charged, since appending may copy the left
                // text as well.
                if (!right.empty()) {
                    Reserve(int64_t(joined));
                    left.AppendText(right);
                    Spent(int64_t(joined));
                }
                (--top)->Release();
                break;
            }
            case Code(Op::Equal):
            case Code(Op::NotEqual):
            case Code(Op::Less):
            case Code(Op::LessEqual):
            case Code(Op::Greater):
            case Code(Op::GreaterEqual): {
                const bool numbers = IsIntegerKind(in.type) || in.type == TypeKind::Boolean;
                const std::partial_ordering order =
                    numbers ? CompareIntegers(in.type, top[-2].integer, top[-1].integer)
                            : Compare(in.type, top[-2], top[-1]);
                // A comparison reads no more than the shorter text, so that length is charged. It
                // has to be taken before the slots are released.
                if (!numbers)
                    Spent(int64_t(std::min(top[-2].Text().size(), top[-1].Text().size())));
                (--top)->Release();
                // The slot may hold a text, and SetNumber would overwrite it without a release.
                top[-1].Release();
                SetNumber(top[-1], TypeKind::Boolean, Compared(Op(in.code), order) ? 1 : 0);
                break;
            }
            case Code(Op::IsNil): {
                // An array does not count as Nil, even if its kind reads Nil.
                const bool nil = top[-1].kind == TypeKind::Nil && !top[-1].IsArray();
                top[-1].Release();
                SetNumber(top[-1], TypeKind::Boolean, nil ? 1 : 0);
                break;
            }
            case Code(Op::Not): {
                const bool state = ToBoolean(top[-1]);
                top[-1].Release();
                SetNumber(top[-1], TypeKind::Boolean, state ? 0 : 1);
                break;
            }
            case Code(Op::Xor): {
                const bool state = ToBoolean(top[-2]) != ToBoolean(top[-1]);
                (--top)->Release();
                top[-1].Release();
                SetNumber(top[-1], TypeKind::Boolean, state ? 1 : 0);
                break;
            }
            case Code(Op::Jump):
                // `next` is already past this instruction, so a jump to itself counts as backward
                // too.
                if (code + in.a < next)
                    step();
                next = code + in.a;
                break;
            case Code(Op::JumpIfFalse):
            case Code(Op::JumpIfTrue): {
                --top;
                const bool condition = top->kind == TypeKind::Boolean ? top->integer != 0 : ToBoolean(*top);
                top->Release();
                if (condition == (in.code == Code(Op::JumpIfTrue))) {
                    if (code + in.a < next)
                        step();
                    next = code + in.a;
                }
                break;
            }
            case Code(Op::Call):
                step();
                // `next - code` is the index of the instruction after the call, where Return goes
                // on. `next` changes only after Enter, so a call nested too deep is listed at the
                // caller's line.
                top = Enter(top, in.a, int32_t(next - code));
                // Enter has opened a new frame and may have moved the stack, so both copies of the
                // base are renewed.
                locals = Base();
                places[0] = locals;
                next = code + program_.functions[size_t(in.a)].entry;
                break;
            // A host call may take long (a delay, a nested run): each reads the clock after it.
            case Code(Op::CallHost):
                step();
                top = CallHost(top, in);
                CheckBudget();
                break;
            case Code(Op::GetProperty):
                step();
                // This failure carries no exception, which RuntimeErrorText words as "no context".
                if (!host_)
                    Fail(RuntimeErrorKind::HostException);
                *top++ = host_->GetProperty(in.a);
                CheckBudget();
                break;
            case Code(Op::SetProperty):
                step();
                if (!host_)
                    Fail(RuntimeErrorKind::HostException);
                host_->SetProperty(in.a, std::move(*--top));
                CheckBudget();
                break;
            case Code(Op::Return):
            case Code(Op::ReturnValue): {
                // Returning from the main program ends the run without an error; the values still
                // on the stack go with the Run.
                if (frames_.size() == 1)
                    return std::nullopt;
                // Read before Leave removes the frame that holds it.
                const int32_t returnTo = frames_.back().returnTo;
                top = Leave(top, in.code == Code(Op::ReturnValue));
                locals = Base();
                places[0] = locals;
                next = code + returnTo;
                break;
            }
            case Code(Op::ForNext):
            case Code(Op::ForNextGlobal): {
                // Limit and step lie in two neighbouring local slots, even when the counter is a
                // global.
                Value& counter = (in.code == Code(Op::ForNext) ? locals : globals)[in.a];
                const bool goesOn = ForNext(in.type, counter, locals[in.b], locals[in.b + 1]);
                // The JumpIfTrue back to the body that always follows is taken here, without
                // pushing and popping its Boolean.
                const MachineInstruction& back = *next++;
                // Each further turn costs one step. When the loop ends, `next` is already past the
                // jump, so the code after the loop follows.
                if (goesOn) {
                    step();
                    next = code + back.a;
                }
                break;
            }
            case Code(Op::UBound): {
                const ArrayData* array = top[-1].Array();
                if (!array)
                    Fail(RuntimeErrorKind::TypeMismatch);
                // An empty array gives -1, the last index from which NewArray makes one.
                const int64_t last = int64_t(array->size()) - 1;
                top[-1].Release();
                SetNumber(top[-1], TypeKind::Int32, last);
                break;
            }
            // A joined instruction stands for a group of plain ones, and `after` is the index
            // where the code goes on behind them. It is set before the operation, so that a
            // failure, such as a division by zero, is listed at the instruction just before that
            // index.
            case Code(Joined::PushAdd):
                next = code + in.after;
                SetNumber(*top++, in.type, IntegerOperation<Op::Add>(in.type, first(in), second(in)));
                break;
            case Code(Joined::PushSubtract):
                next = code + in.after;
                SetNumber(*top++, in.type, IntegerOperation<Op::Subtract>(in.type, first(in), second(in)));
                break;
            case Code(Joined::PushMultiply):
                next = code + in.after;
                SetNumber(*top++, in.type, IntegerOperation<Op::Multiply>(in.type, first(in), second(in)));
                break;
            case Code(Joined::PushIntegerDivide):
                next = code + in.after;
                SetNumber(*top++, in.type,
                          IntegerOperation<Op::IntegerDivide>(in.type, first(in), second(in)));
                break;
            case Code(Joined::PushModulo):
                next = code + in.after;
                SetNumber(*top++, in.type, IntegerOperation<Op::Modulo>(in.type, first(in), second(in)));
                break;
            // The Store forms write straight to a local or global and leave the stack untouched.
            case Code(Joined::StoreAdd):
                next = code + in.after;
                store(in, IntegerOperation<Op::Add>(in.type, first(in), second(in)));
                break;
            case Code(Joined::StoreSubtract):
                next = code + in.after;
                store(in, IntegerOperation<Op::Subtract>(in.type, first(in), second(in)));
                break;
            case Code(Joined::StoreMultiply):
                next = code + in.after;
                store(in, IntegerOperation<Op::Multiply>(in.type, first(in), second(in)));
                break;
            case Code(Joined::StoreIntegerDivide):
                next = code + in.after;
                store(in, IntegerOperation<Op::IntegerDivide>(in.type, first(in), second(in)));
                break;
            case Code(Joined::StoreModulo):
                next = code + in.after;
                store(in, IntegerOperation<Op::Modulo>(in.type, first(in), second(in)));
                break;
            // These forms take their operands from the stack. Both are numbers, so lowering the
            // top by two needs no release.
            case Code(Joined::PopAndStoreAdd):
                next = code + in.after;
                store(in, IntegerOperation<Op::Add>(in.type, top[-2], top[-1]));
                top -= 2;
                break;
            case Code(Joined::PopAndStoreSubtract):
                next = code + in.after;
                store(in, IntegerOperation<Op::Subtract>(in.type, top[-2], top[-1]));
                top -= 2;
                break;
            case Code(Joined::PopAndStoreMultiply):
                next = code + in.after;
                store(in, IntegerOperation<Op::Multiply>(in.type, top[-2], top[-1]));
                top -= 2;
                break;
            case Code(Joined::PopAndStoreIntegerDivide):
                next = code + in.after;
                store(in, IntegerOperation<Op::IntegerDivide>(in.type, top[-2], top[-1]));
                top -= 2;
                break;
            case Code(Joined::PopAndStoreModulo):
                next = code + in.after;
                store(in, IntegerOperation<Op::Modulo>(in.type, top[-2], top[-1]));
                top -= 2;
                break;
            // The jump is taken when the comparison does not hold; when it holds, the run goes on
            // at `after`.
            case Code(Joined::JumpUnlessEqual):
                // A marked instruction costs a step whether or not it jumps; a jump backwards
                // costs another one in `jump`.
                if (in.loopsBack)
                    step();
                // Set before `jump` is called, which judges by `next` whether its target lies
                // backwards.
                next = code + in.after;
                if (!IntegerComparison<Op::Equal>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            case Code(Joined::JumpUnlessNotEqual):
                if (in.loopsBack)
                    step();
                next = code + in.after;
                if (!IntegerComparison<Op::NotEqual>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            case Code(Joined::JumpUnlessLess):
                if (in.loopsBack)
                    step();
                next = code + in.after;
                if (!IntegerComparison<Op::Less>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            case Code(Joined::JumpUnlessLessEqual):
                if (in.loopsBack)
                    step();
                next = code + in.after;
                if (!IntegerComparison<Op::LessEqual>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            case Code(Joined::JumpUnlessGreater):
                if (in.loopsBack)
                    step();
                next = code + in.after;
                if (!IntegerComparison<Op::Greater>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            case Code(Joined::JumpUnlessGreaterEqual):
                if (in.loopsBack)
                    step();
                next = code + in.after;
                if (!IntegerComparison<Op::GreaterEqual>(in.type, first(in), second(in)))
                    jump(in.target);
                break;
            default: {
                // Prepared and compiled code share their indexes, so the position of `in` finds
                // the compiled instruction.
                const Instruction& compiled = program_.code[size_t(&in - code)];
                const StackUse use = StackUseOf(compiled);
                Builtin(top, compiled);
                // Builtin counts from the old top and leaves its result in the lowest operand's
                // slot. Three operands and one result then lower the top by 2, which makes the
                // result the top value.
                top += use.pushes - use.pops;
                Spent(int64_t(top[-1].Text().size()));
                break;
            }
            }
        }
    } catch (const Fault& fault) {
        return RuntimeError{fault.kind, LineBefore(next), nullptr};
    } catch (const std::bad_alloc&) {
        // Caught ahead of the general handler, so that running out of memory is told apart from
        // other exceptions, wherever in the run it was thrown.
        return RuntimeError{RuntimeErrorKind::OutOfMemory, LineBefore(next), std::current_exception()};
    } catch (...) {
        return RuntimeError{RuntimeErrorKind::HostException, LineBefore(next), std::current_exception()};
    }
}

// The built-ins that work on the top values in place; the caller moves the top by their use
// of the stack. Operands they take leave no text behind them.
void Run::Builtin(Value* top, const Instruction& in) {
    switch (in.op) {
    case Op::Abs:
        // The smallest value of a signed type has no positive counterpart and wraps to itself: for
        // Int32, -2147483648 stays as it is.
        if (IsReal(in.type))
            top[-1].real = std::fabs(top[-1].real);
        else if (!IsUnsigned(in.type) && top[-1].integer < 0)
            top[-1].integer = WrapInteger(in.type, 0 - uint64_t(top[-1].integer));
        break;
    case Op::Round:
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        top[-1].real = std::round(top[-1].real);
        break;
    case Op::Floor:
        top[-1].real = std::floor(top[-1].real);
        break;
    case Op::Ceil:
        top[-1].real = std::ceil(top[-1].real);
        break;
    case Op::Min:
    case Op::Max: {
        const std::partial_ordering order = Compare(in.type, top[-2], top[-1]);
        // Equal values, and a comparison with a NaN, keep the first operand.
        if (in.op == Op::Min ? order > 0 : order < 0)
            top[-2] = std::move(top[-1]);
        top[-1].Release();
        break;
    }
    case Op::Len: {
        // Counts bytes, so a character of several bytes counts more than once. The size is read
        // before the release takes the text away.
        const int64_t size = int64_t(top[-1].Text().size());
        top[-1].Release();
        SetNumber(top[-1], TypeKind::Int32, size);
        break;
    }
    case Op::Left:
    case Op::Right: {
        const int64_t wanted = top[-1].integer;
        const std::string& text = top[-2].Text();
        // A negative count gives an empty text and one past the length the whole text: 5 bytes of
        // "abc" are 3.
        const int64_t count = Clamp(wanted, 0, int64_t(text.size()));
        // substr makes its copy before the slot is assigned, so `text` may refer to the very text
        // being replaced.
        top[-2] = StringValue(in.op == Op::Left ? text.substr(0, size_t(count))
                                                : text.substr(text.size() - size_t(count)));
        break;
    }
    case Op::Mid:
    case Op::MidToEnd: {
        const bool counted = in.op == Op::Mid;
        // Without a count the largest length is taken, which the clamp below cuts to what is left
        // of the text.
        int64_t count = counted ? top[-1].integer : int64_t(kMaxStringBytes);
        const int64_t start = top[counted ? -2 : -1].integer;
        Value& source = top[counted ? -3 : -2];
        const std::string& text = source.Text();
        const int64_t size = int64_t(text.size());
        // Any Int64 start: 1 and below is the first byte (no start - 1 that could overflow).
        const int64_t from = start <= 1 ? 0 : std::min(start - 1, size);
        // For "hello", start 2 and count 3 give from 1 and the text "ell"; a start of 9 gives from
        // 5 with nothing left, so the text is empty.
        count = Clamp(count, 0, size - from);
        source = StringValue(text.substr(size_t(from), size_t(count)));
        break;
    }
    case Op::Chr:
        // Only the low 8 bits count: 321 gives the same byte as 65.
        top[-1] = StringValue(std::string(1, char(uint8_t(top[-1].integer))));
        break;
    case Op::Asc: {
        const std::string& text = top[-1].Text();
        // Read as unsigned, a byte gives 0 to 255, which leaves -1 free for the empty text.
        const int64_t first = text.empty() ? -1 : int64_t(uint8_t(text[0]));
        top[-1].Release();
        SetNumber(top[-1], TypeKind::Int32, first);
        break;
    }
    default:
        // Reached by an instruction that neither the loop nor this switch handles.
        Fail(RuntimeErrorKind::TypeMismatch);
    }
}

} // namespace

// The machine's own errors have fixed texts; HostException alone leaves the switch and takes its
// text from the exception kept in the error.
std::string RuntimeErrorText(const RuntimeError& error) {
    switch (error.kind) {
    case RuntimeErrorKind::DivisionByZero:
        return "division by zero";
    case RuntimeErrorKind::IndexOutOfBounds:
        return "index out of bounds";
    case RuntimeErrorKind::TypeMismatch:
        return "type mismatch";
    case RuntimeErrorKind::StepBudgetExhausted:
        return "step budget exhausted";
    case RuntimeErrorKind::CallDepthExceeded:
        return "too many nested calls";
    case RuntimeErrorKind::StringTooLong:
        return "string too long";
    case RuntimeErrorKind::ArrayTooLarge:
        return "array too large";
    case RuntimeErrorKind::OutOfMemory:
        return "out of memory";
    case RuntimeErrorKind::TimeBudgetExhausted:
        return "time budget exhausted";
    case RuntimeErrorKind::MemoryBudgetExhausted:
        return "memory budget exhausted";
    case RuntimeErrorKind::Stopped:
        return "stopped: the program is quitting";
    case RuntimeErrorKind::HostException:
        break;
    }
    // No exception was kept when the script used the host although none was given.
    if (!error.hostException)
        return "no context";
    try {
        // Thrown again only to learn its type, and caught right here; an exception not derived
        // from std::exception has no text to show.
        std::rethrow_exception(error.hostException);
    } catch (const std::exception& exception) {
        return std::string("exception: ") + exception.what();
    } catch (...) {
        return "exception";
    }
}

// Each call starts with new globals and an empty stack, so runs share nothing here but the host
// and the budget passed in.
std::optional<RuntimeError> Execute(const PreparedProgram& program, ScriptHost* host, RunBudget& budget,
                                    int64_t stepBudget) {
    Run run(program, host, stepBudget, budget);
    return run.Execute();
}

} // namespace platform::script
