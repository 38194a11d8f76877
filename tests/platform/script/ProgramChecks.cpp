/*
 * Examines a compiled program without running it and fails the current test at a broken rule. One
 * check passes over the code in order and compares operands with the sizes of the tables they
 * index; the other follows the jumps from each function's entry and tracks the stack depth. Both
 * take a function to extend from its entry to the next function's entry, or to the end of the code
 * for the last, so the function table must be in code order.
 */
#include "ProgramChecks.h"

#include <gtest/gtest.h>

namespace scripttest {

using namespace platform::script;

void ExpectRunnable(const Program& program, const ContextBindings& context, const std::string& source) {
    ASSERT_FALSE(program.functions.empty()) << source;
    ASSERT_EQ(program.code.size(), program.lines.size()) << source;
    // Maps each instruction to the function that holds it, because local slots are checked against
    // that function's own variables.
    std::vector<size_t> frameOf(program.code.size(), 0);
    for (size_t f = 0; f < program.functions.size(); ++f) {
        const FunctionInfo& function = program.functions[f];
        ASSERT_LT(size_t(function.entry), program.code.size()) << source;
        ASSERT_LE(size_t(function.parameterCount), function.variables.size()) << source;
        size_t end =
            f + 1 < program.functions.size() ? size_t(program.functions[f + 1].entry) : program.code.size();
        for (size_t i = size_t(function.entry); i < end; ++i)
            frameOf[i] = f;
    }
    for (size_t i = 0; i < program.code.size(); ++i) {
        const Instruction& instruction = program.code[i];
        const FunctionInfo& function = program.functions[frameOf[i]];
        switch (instruction.op) {
        case Op::Jump:
        case Op::JumpIfFalse:
        case Op::JumpIfTrue:
            // The cast turns a negative target into a huge number, so one comparison covers both
            // ends.
            ASSERT_LT(size_t(instruction.a), program.code.size()) << source;
            break;
        case Op::LoadLocal:
        case Op::StoreLocal:
            ASSERT_LT(size_t(instruction.a), function.variables.size()) << source;
            break;
        case Op::LoadGlobal:
        case Op::StoreGlobal:
            ASSERT_LT(size_t(instruction.a), program.globals.size()) << source;
            break;
        case Op::ForNext:
        case Op::ForNextGlobal:
            ASSERT_LT(size_t(instruction.a),
                      instruction.op == Op::ForNext ? function.variables.size() : program.globals.size())
                << source;
            // The loop uses two neighbouring local slots, b and b + 1, even when its counter is a
            // global. With six variables, b can be 4 at most.
            ASSERT_LT(size_t(instruction.b) + 1, function.variables.size()) << source;
            break;
        case Op::PushConstant:
            ASSERT_LT(size_t(instruction.a), program.constants.size()) << source;
            break;
        case Op::Call:
            ASSERT_LT(size_t(instruction.a), program.functions.size()) << source;
            // The call carries its own argument count, which must agree with the callee's.
            ASSERT_EQ(instruction.b, program.functions[size_t(instruction.a)].parameterCount) << source;
            break;
        case Op::CallHost:
            ASSERT_LT(size_t(instruction.a), context.Operations().size()) << source;
            break;
        case Op::GetProperty:
        case Op::SetProperty:
            ASSERT_LT(size_t(instruction.a), context.Properties().size()) << source;
            break;
        default:
            break;
        }
    }
}

void ExpectBalancedStacks(const Program& program, const std::string& source) {
    // -1 marks an instruction no path has reached; those that stay so are not checked for depth.
    std::vector<int> depthAt(program.code.size(), -1);
    for (size_t f = 0; f < program.functions.size(); ++f) {
        const FunctionInfo& function = program.functions[f];
        size_t begin = size_t(function.entry);
        size_t end =
            f + 1 < program.functions.size() ? size_t(program.functions[f + 1].entry) : program.code.size();
        // Work list of places still to visit, each with the depth on arrival. A function starts
        // with nothing on the stack.
        std::vector<std::pair<size_t, int>> pending{{begin, 0}};
        while (!pending.empty()) {
            auto [at, depth] = pending.back();
            pending.pop_back();
            // Comes before any indexing by at, and catches a path that runs off the function's
            // end.
            ASSERT_TRUE(at >= begin && at < end) << source;
            // Paths that meet must agree on the depth. Not following the instruction again is what
            // makes the walk end on loops.
            if (depthAt[at] >= 0) {
                ASSERT_EQ(depthAt[at], depth) << source << " at " << at;
                continue;
            }
            depthAt[at] = depth;
            const Instruction& instruction = program.code[at];
            StackUse use = StackUseOf(instruction);
            // Tested before the pushes are added: popping two and pushing one at depth 1 would
            // leave 0 and look valid.
            ASSERT_GE(depth, use.pops) << source << " at " << at;
            int after = depth - use.pops + use.pushes;
            ASSERT_LE(after, function.maxStack) << source << " at " << at;
            switch (instruction.op) {
            case Op::Return:
            case Op::ReturnValue:
                ASSERT_EQ(after, 0) << source << " at " << at;
                break;
            case Op::Jump:
                pending.emplace_back(size_t(instruction.a), after);
                break;
            case Op::JumpIfFalse:
            case Op::JumpIfTrue:
                // Both outcomes are followed, whatever the condition, with the same depth.
                pending.emplace_back(size_t(instruction.a), after);
                pending.emplace_back(at + 1, after);
                break;
            default:
                pending.emplace_back(at + 1, after);
                break;
            }
        }
    }
}

} // namespace scripttest
