/*
 * Tells how many values an instruction takes from the stack and leaves there, the figures a
 * maximum such as FunctionInfo's maxStack is built from.
 */
#include "script/Bytecode.h"

namespace platform::script {

StackUse StackUseOf(const Instruction& instruction) {
    // Read only for Call and CallHost, whose `type` must therefore be the result's type, Void when
    // there is none.
    const int result = instruction.type == TypeKind::Void ? 0 : 1;
    switch (instruction.op) {
    case Op::PushInteger:
    case Op::PushConstant:
    case Op::PushNil:
    case Op::PushDefault:
    case Op::LoadLocal:
    case Op::LoadGlobal:
    case Op::GetProperty:
    // The counter, limit and step live in variables, so only the go-on flag touches the stack.
    case Op::ForNext:
    case Op::ForNextGlobal:
        return {0, 1};
    case Op::Pop:
    case Op::StoreLocal:
    case Op::StoreGlobal:
    case Op::SetProperty:
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
    // The result leaves this frame here; the caller's Call counts it as its push.
    case Op::ReturnValue:
        return {1, 0};
    case Op::LoadElement:
        return {2, 1};
    case Op::StoreElement:
        return {3, 0};
    case Op::ResizeArray:
        return {2, 0};
    // Reaches `b` places down, so that many values plus one must be there: `b` = 1 gives {2, 2},
    // the depth unchanged.
    case Op::Convert:
        return {instruction.b + 1, instruction.b + 1};
    case Op::NewArray:
    case Op::Negate:
    case Op::IsNil:
    case Op::Not:
    case Op::Abs:
    case Op::Round:
    case Op::Floor:
    case Op::Ceil:
    case Op::Len:
    case Op::Chr:
    case Op::Asc:
    case Op::UBound:
        return {1, 1};
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::IntegerDivide:
    case Op::Modulo:
    case Op::Power:
    case Op::Concatenate:
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
    case Op::Xor:
    case Op::Min:
    case Op::Max:
    case Op::Left:
    case Op::Right:
    case Op::MidToEnd:
        return {2, 1};
    case Op::Mid:
        return {3, 1};
    // `b` is the argument count: two arguments give {2, 1} for a Function and {2, 0} for a Sub.
    case Op::Call:
    case Op::CallHost:
        return {instruction.b, result};
    case Op::Jump:
    case Op::Return:
        return {0, 0};
    }
    return {0, 0};
}

} // namespace platform::script
