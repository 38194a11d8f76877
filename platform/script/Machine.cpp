#include "script/Machine.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace platform::script {

namespace {

// Ends a run from deep inside an instruction; caught once, in Execute.
struct Fault {
    RuntimeErrorKind kind;
};

[[noreturn]] void Fail(RuntimeErrorKind kind) {
    throw Fault{kind};
}

Value SlotValue(Type type) {
    Value value = DefaultValue(type.kind);
    if (type.isArray)
        value.array = std::make_shared<ArrayData>();
    return value;
}

std::partial_ordering CompareIntegers(TypeKind type, int64_t a, int64_t b) {
    if (IsUnsigned(type))
        return uint64_t(a) <=> uint64_t(b);
    return a <=> b;
}

bool IsTextual(const Value& value) {
    return value.kind == TypeKind::String;
}

std::partial_ordering CompareVariants(const Value& a, const Value& b) {
    if (IsTextual(a) && IsTextual(b))
        return a.text.compare(b.text) <=> 0;
    const bool integers = (IsInteger(a.kind) || a.kind == TypeKind::Boolean) &&
                          (IsInteger(b.kind) || b.kind == TypeKind::Boolean);
    if (integers && a.kind != TypeKind::UInt64 && b.kind != TypeKind::UInt64)
        return a.integer <=> b.integer;
    if (integers && a.kind == TypeKind::UInt64 && b.kind == TypeKind::UInt64)
        return uint64_t(a.integer) <=> uint64_t(b.integer);
    return ToReal(a) <=> ToReal(b);
}

std::partial_ordering Compare(TypeKind type, const Value& a, const Value& b) {
    if (IsInteger(type) || type == TypeKind::Boolean)
        return CompareIntegers(type, a.integer, b.integer);
    if (IsReal(type))
        return a.real <=> b.real;
    if (type == TypeKind::String)
        return a.text.compare(b.text) <=> 0;
    return CompareVariants(a, b);
}

Value Arithmetic(Op op, TypeKind type, const Value& a, const Value& b) {
    if (type == TypeKind::String && op == Op::Add) {
        if (a.text.size() + b.text.size() > kMaxStringBytes)
            Fail(RuntimeErrorKind::StringTooLong);
        return StringValue(a.text + b.text);
    }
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

bool IsIntegerKind(TypeKind kind) {
    return kind >= TypeKind::Int8 && kind <= TypeKind::UInt64;
}

// WrapInteger for the common types, without a call.
int64_t Wrap(TypeKind kind, uint64_t bits) {
    if (kind == TypeKind::Int32)
        return int64_t(int32_t(uint32_t(bits)));
    if (kind == TypeKind::Int64 || kind == TypeKind::UInt64)
        return int64_t(bits);
    return WrapInteger(kind, bits);
}

struct Frame {
    int32_t function = 0;
    size_t base = 0;      // the stack index of its first variable
    int32_t returnTo = 0; // the caller's next instruction
};

class Run {
public:
    Run(const Program& program, ScriptHost* host) : program_(program), host_(host) {}

    void Execute(int32_t& pc);

private:
    Value Pop() {
        Value value = std::move(stack_.back());
        stack_.pop_back();
        return value;
    }
    Value& Top() { return stack_.back(); }
    // Copies a variable onto the stack; a number copies without touching the text or array.
    void PushCopy(const Value& source) {
        if (IsIntegerKind(source.kind) && !source.array) {
            Value& value = stack_.emplace_back();
            value.kind = source.kind;
            value.integer = source.integer;
        } else {
            stack_.push_back(source);
        }
    }
    void PopInto(Value& slot) {
        if (IsIntegerKind(stack_.back().kind) && IsIntegerKind(slot.kind) && !slot.array &&
            !stack_.back().array) {
            slot.integer = stack_.back().integer;
            slot.kind = stack_.back().kind;
        } else {
            slot = std::move(stack_.back());
        }
        stack_.pop_back();
    }
    void Step() {
        if (++steps_ > kStepBudget)
            Fail(RuntimeErrorKind::StepBudgetExhausted);
    }
    void Enter(int32_t function, int32_t returnTo);
    std::shared_ptr<ArrayData> PopArray() {
        Value value = Pop();
        if (!value.array)
            Fail(RuntimeErrorKind::TypeMismatch);
        return value.array;
    }
    void Builtin(const Instruction& instruction);

    const Program& program_;
    ScriptHost* host_;
    std::vector<Value> stack_;
    std::vector<Value> globals_;
    std::vector<Frame> frames_;
    int64_t steps_ = 0;
};

void Run::Enter(int32_t function, int32_t returnTo) {
    if (int(frames_.size()) > kMaxCallDepth)
        Fail(RuntimeErrorKind::CallDepthExceeded);
    const FunctionInfo& info = program_.functions[size_t(function)];
    frames_.push_back(Frame{function, stack_.size() - size_t(info.parameterCount), returnTo});
    for (size_t i = size_t(info.parameterCount); i < info.variables.size(); ++i)
        stack_.push_back(SlotValue(info.variables[i]));
}

void Run::Execute(int32_t& pc) {
    for (const Type& type : program_.globals)
        globals_.push_back(SlotValue(type));
    stack_.reserve(256);
    Enter(0, 0);
    pc = program_.functions[0].entry;
    const std::vector<Constant>& constants = program_.constants;
    for (;;) {
        const Instruction& in = program_.code[size_t(pc)];
        ++pc;
        switch (in.op) {
        case Op::PushInteger: {
            Value& value = stack_.emplace_back();
            value.kind = in.type;
            value.integer = in.a;
            break;
        }
        case Op::PushConstant: {
            const Constant& constant = constants[size_t(in.a)];
            if (constant.type == TypeKind::String)
                stack_.push_back(StringValue(constant.text));
            else if (constant.type == TypeKind::Double)
                stack_.push_back(RealValue(TypeKind::Double, constant.real));
            else
                stack_.push_back(IntegerValue(constant.type, constant.integer));
            break;
        }
        case Op::PushNil:
            stack_.push_back(DefaultValue(TypeKind::Nil));
            break;
        case Op::PushDefault:
            stack_.push_back(DefaultValue(in.type));
            break;
        case Op::Pop:
            stack_.pop_back();
            break;
        case Op::LoadLocal:
            PushCopy(stack_[frames_.back().base + size_t(in.a)]);
            break;
        case Op::StoreLocal:
            PopInto(stack_[frames_.back().base + size_t(in.a)]);
            break;
        case Op::LoadGlobal:
            PushCopy(globals_[size_t(in.a)]);
            break;
        case Op::StoreGlobal:
            PopInto(globals_[size_t(in.a)]);
            break;
        case Op::LoadElement: {
            const int64_t index = Pop().integer;
            const auto array = PopArray();
            if (index < 0 || uint64_t(index) >= array->size())
                Fail(RuntimeErrorKind::IndexOutOfBounds);
            stack_.push_back((*array)[size_t(index)]);
            break;
        }
        case Op::StoreElement: {
            Value value = Pop();
            const int64_t index = Pop().integer;
            const auto array = PopArray();
            if (index < 0 || uint64_t(index) >= array->size())
                Fail(RuntimeErrorKind::IndexOutOfBounds);
            (*array)[size_t(index)] = std::move(value);
            break;
        }
        case Op::NewArray:
        case Op::ResizeArray: {
            const int64_t last = Pop().integer;
            if (last < -1)
                Fail(RuntimeErrorKind::IndexOutOfBounds);
            if (last >= kMaxArrayElements)
                Fail(RuntimeErrorKind::ArrayTooLarge);
            if (in.op == Op::NewArray) {
                Value value = DefaultValue(in.type);
                value.array = std::make_shared<ArrayData>(size_t(last + 1), DefaultValue(in.type));
                stack_.push_back(std::move(value));
            } else {
                PopArray()->resize(size_t(last + 1), DefaultValue(in.type));
            }
            break;
        }
        case Op::Convert: {
            Value& value = stack_[stack_.size() - 1 - size_t(in.b)];
            if (IsIntegerKind(in.type) && IsIntegerKind(value.kind) && !value.array) {
                value.integer = Wrap(in.type, uint64_t(value.integer));
                value.kind = in.type;
                break;
            }
            auto converted = Convert(value, in.type);
            if (!converted)
                Fail(RuntimeErrorKind::TypeMismatch);
            value = std::move(*converted);
            break;
        }
        case Op::Add:
        case Op::Subtract:
        case Op::Multiply:
            if (IsIntegerKind(in.type)) {
                const uint64_t y = uint64_t(stack_.back().integer);
                stack_.pop_back();
                Value& left = stack_.back();
                const uint64_t x = uint64_t(left.integer);
                left.integer = Wrap(in.type, in.op == Op::Add        ? x + y
                                             : in.op == Op::Subtract ? x - y
                                                                     : x * y);
                break;
            }
            [[fallthrough]];
        case Op::IntegerDivide:
        case Op::Modulo:
            if (IsIntegerKind(in.type) && !IsUnsigned(in.type) && stack_.back().integer > 0) {
                const int64_t y = stack_.back().integer;
                stack_.pop_back();
                Value& left = stack_.back();
                left.integer =
                    Wrap(in.type, uint64_t(in.op == Op::Modulo ? left.integer % y : left.integer / y));
                break;
            }
            [[fallthrough]];
        case Op::Divide:
        case Op::Power: {
            Value right = Pop();
            Top() = Arithmetic(in.op, in.type, Top(), right);
            break;
        }
        case Op::Negate:
            if (IsReal(in.type))
                Top() = RealValue(in.type, -Top().real);
            else
                Top() = IntegerValue(in.type, WrapInteger(in.type, 0 - uint64_t(Top().integer)));
            break;
        case Op::Concatenate: {
            Value right = Pop();
            if (Top().text.size() + right.text.size() > kMaxStringBytes)
                Fail(RuntimeErrorKind::StringTooLong);
            Top().text += right.text;
            break;
        }
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual: {
            std::partial_ordering order = std::partial_ordering::equivalent;
            if (IsIntegerKind(in.type) || in.type == TypeKind::Boolean) {
                order = CompareIntegers(in.type, stack_[stack_.size() - 2].integer, stack_.back().integer);
                stack_.pop_back();
            } else {
                Value right = Pop();
                order = Compare(in.type, Top(), right);
            }
            bool result = false;
            switch (in.op) {
            case Op::Equal:
                result = order == 0;
                break;
            case Op::NotEqual:
                result = order != 0;
                break;
            case Op::Less:
                result = order < 0;
                break;
            case Op::LessEqual:
                result = order <= 0;
                break;
            case Op::Greater:
                result = order > 0;
                break;
            default:
                result = order >= 0;
                break;
            }
            Value& top = Top();
            if (IsIntegerKind(top.kind) || top.kind == TypeKind::Boolean) {
                top.kind = TypeKind::Boolean;
                top.integer = result ? 1 : 0;
            } else {
                top = BooleanValue(result);
            }
            break;
        }
        case Op::IsNil:
            Top() = BooleanValue(Top().kind == TypeKind::Nil && !Top().array);
            break;
        case Op::Not:
            Top() = BooleanValue(!ToBoolean(Top()));
            break;
        case Op::Xor: {
            const bool right = ToBoolean(Pop());
            Top() = BooleanValue(ToBoolean(Top()) != right);
            break;
        }
        case Op::Jump:
            if (in.a < pc)
                Step();
            pc = in.a;
            break;
        case Op::JumpIfFalse:
        case Op::JumpIfTrue: {
            const bool condition = stack_.back().kind == TypeKind::Boolean ? stack_.back().integer != 0
                                                                           : ToBoolean(stack_.back());
            stack_.pop_back();
            if (condition == (in.op == Op::JumpIfTrue)) {
                if (in.a < pc)
                    Step();
                pc = in.a;
            }
            break;
        }
        case Op::Call:
            Step();
            Enter(in.a, pc);
            pc = program_.functions[size_t(in.a)].entry;
            break;
        case Op::CallHost: {
            Step();
            if (!host_)
                Fail(RuntimeErrorKind::HostException);
            const size_t first = stack_.size() - size_t(in.b);
            Value result = host_->CallOperation(in.a, std::span<Value>(stack_.data() + first, size_t(in.b)));
            stack_.resize(first);
            if (in.type != TypeKind::Void) {
                auto converted = Convert(result, in.type);
                if (!converted)
                    Fail(RuntimeErrorKind::TypeMismatch);
                stack_.push_back(std::move(*converted));
            }
            break;
        }
        case Op::GetProperty:
            Step();
            if (!host_)
                Fail(RuntimeErrorKind::HostException);
            stack_.push_back(host_->GetProperty(in.a));
            break;
        case Op::SetProperty:
            Step();
            if (!host_)
                Fail(RuntimeErrorKind::HostException);
            host_->SetProperty(in.a, Pop());
            break;
        case Op::Return:
        case Op::ReturnValue: {
            if (frames_.size() == 1)
                return;
            Value result;
            if (in.op == Op::ReturnValue)
                result = Pop();
            const Frame frame = frames_.back();
            frames_.pop_back();
            stack_.resize(frame.base);
            if (in.op == Op::ReturnValue)
                stack_.push_back(std::move(result));
            pc = frame.returnTo;
            break;
        }
        default:
            Builtin(in);
            break;
        }
    }
}

void Run::Builtin(const Instruction& in) {
    switch (in.op) {
    case Op::Abs:
        if (IsReal(in.type))
            Top() = RealValue(in.type, std::fabs(Top().real));
        else if (!IsUnsigned(in.type) && Top().integer < 0)
            Top() = IntegerValue(in.type, WrapInteger(in.type, 0 - uint64_t(Top().integer)));
        break;
    case Op::Round:
        Top().real = std::round(Top().real);
        break;
    case Op::Floor:
        Top().real = std::floor(Top().real);
        break;
    case Op::Ceil:
        Top().real = std::ceil(Top().real);
        break;
    case Op::Min:
    case Op::Max: {
        Value right = Pop();
        const std::partial_ordering order = Compare(in.type, Top(), right);
        if (in.op == Op::Min ? order > 0 : order < 0)
            Top() = std::move(right);
        break;
    }
    case Op::Len:
        Top() = IntegerValue(TypeKind::Int32, int64_t(Top().text.size()));
        break;
    case Op::Left:
    case Op::Right: {
        const int64_t wanted = Pop().integer;
        std::string& text = Top().text;
        const int64_t count = Clamp(wanted, 0, int64_t(text.size()));
        text = in.op == Op::Left ? text.substr(0, size_t(count)) : text.substr(text.size() - size_t(count));
        break;
    }
    case Op::Mid:
    case Op::MidToEnd: {
        int64_t count = in.op == Op::Mid ? Pop().integer : int64_t(kMaxStringBytes);
        const int64_t start = Pop().integer;
        std::string& text = Top().text;
        const int64_t size = int64_t(text.size());
        const int64_t from = Clamp(start - 1, 0, size);
        count = Clamp(count, 0, size - from);
        text = text.substr(size_t(from), size_t(count));
        break;
    }
    case Op::Chr:
        Top() = StringValue(std::string(1, char(uint8_t(Top().integer))));
        break;
    case Op::Asc: {
        const std::string& text = Top().text;
        Top() = IntegerValue(TypeKind::Int32, text.empty() ? -1 : int64_t(uint8_t(text[0])));
        break;
    }
    case Op::UBound: {
        const Value value = Pop();
        if (!value.array)
            Fail(RuntimeErrorKind::TypeMismatch);
        stack_.push_back(IntegerValue(TypeKind::Int32, int64_t(value.array->size()) - 1));
        break;
    }
    default:
        Fail(RuntimeErrorKind::TypeMismatch);
    }
}

} // namespace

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
    case RuntimeErrorKind::HostException:
        break;
    }
    if (!error.hostException)
        return "no context";
    try {
        std::rethrow_exception(error.hostException);
    } catch (const std::exception& exception) {
        return std::string("exception: ") + exception.what();
    } catch (...) {
        return "exception";
    }
}

std::optional<RuntimeError> Execute(const Program& program, ScriptHost* host) {
    int32_t pc = 0;
    auto lineAt = [&] {
        const size_t at = pc > 0 ? size_t(pc - 1) : 0;
        return at < program.lines.size() ? program.lines[at] : 0;
    };
    try {
        Run run(program, host);
        run.Execute(pc);
        return std::nullopt;
    } catch (const Fault& fault) {
        return RuntimeError{fault.kind, lineAt(), nullptr};
    } catch (const std::bad_alloc&) {
        return RuntimeError{RuntimeErrorKind::ArrayTooLarge, lineAt(), std::current_exception()};
    } catch (...) {
        return RuntimeError{RuntimeErrorKind::HostException, lineAt(), std::current_exception()};
    }
}

} // namespace platform::script
