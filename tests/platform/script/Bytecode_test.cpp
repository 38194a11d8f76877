// What the machine relies on in the compiled program: the overload and function called, the
// conversions in place, the frames and the lines of the instructions.
#include "ScriptTestContext.h"
#include "script/Script.h"

#include <gtest/gtest.h>

using namespace scripttest;
using namespace platform::script;

namespace {

// A failed compile is recorded without stopping the test and yields an empty Program, so the
// caller's own size checks fail instead of an empty optional being read.
Program Compiled(std::string_view source) {
    auto program = Compile(source, TestContext(), {});
    EXPECT_TRUE(program.has_value()) << source;
    return program.value_or(Program{});
}

// Keeps the order of the code, so for straight-line sources the n-th result belongs to the n-th
// such operation in the source.
std::vector<Instruction> All(const Program& program, Op op) {
    std::vector<Instruction> found;
    for (const Instruction& instruction : program.code)
        if (instruction.op == op)
            found.push_back(instruction);
    return found;
}

// Matches the parameter types exactly, without conversions, so it names one overload and not
// merely one that would accept the arguments. Gives -1 if there is none.
int OverloadId(const char* name, std::vector<Type> parameters) {
    for (const OperationBinding& operation : TestContext().Operations())
        if (operation.name == name && operation.parameters == parameters)
            return operation.id;
    return -1;
}

TEST(Bytecode, TheBestOverloadIsCalledWithItsArgumentsConverted) {
    const Type int32 = Scalar(TypeKind::Int32);
    const Type int64 = Scalar(TypeKind::Int64);
    const Type text = Scalar(TypeKind::String);
    const Program program =
        Compiled(Lines({"Dim big As Int64 = 5", "Dim small As Int8 = 1", "Dim p As Integer", "p = Pick(1)",
                        "p = Pick(big)", "p = Pick(\"a\", \"b\")"}));
    auto calls = All(program, Op::CallHost);
    ASSERT_EQ(calls.size(), 3u);
    // The literal 1 is an Int32 and big is an Int64, so each call has an exact match and needs no
    // conversion to choose.
    EXPECT_EQ(calls[0].a, OverloadId("Pick", {int32}));
    EXPECT_EQ(calls[1].a, OverloadId("Pick", {int64}));
    EXPECT_EQ(calls[2].a, OverloadId("Pick", {text, text}));
    // Operand b of CallHost is the number of arguments passed.
    EXPECT_EQ(calls[2].b, 2);
    // Int8 is no closer to Int32 than to Int64: both are a numeric conversion away.
    auto errors = CompileErrors(Lines({"Dim small As Int8 = 1", "Dim p As Integer = Pick(small)"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 24);
}

TEST(Bytecode, SetterAndVariadicCallsPassEveryValue) {
    const Program program =
        Compiled(Lines({"ButtonIsDown(5) = True", "Call CallInterfaceScript(\"S\", \"inDeck\", 2)"}));
    auto calls = All(program, Op::CallHost);
    ASSERT_EQ(calls.size(), 2u);
    // An assignment to ButtonIsDown(5) becomes a call of the overload that takes the assigned
    // value as an extra last argument, so two values are passed.
    EXPECT_EQ(calls[0].a, OverloadId("ButtonIsDown", {Scalar(TypeKind::Variant), Scalar(TypeKind::Boolean)}));
    // Uses the id as an index, which relies on the operations being listed in the order of their
    // ids.
    EXPECT_TRUE(TestContext().Operations()[size_t(calls[0].a)].isSetter);
    EXPECT_EQ(calls[0].b, 2);
    EXPECT_EQ(calls[1].b, 3);
    // The element id becomes a Variant below the assigned value; the tail's two values Variants.
    auto conversions = All(program, Op::Convert);
    // Operand b tells how many values lie above the one converted. For 5 that is one, the assigned
    // True; for "inDeck" it is one, the 2 after it; the 2 itself is on top, so 0. Operand a is the
    // type converted from.
    ASSERT_EQ(conversions.size(), 3u);
    EXPECT_EQ(conversions[0].type, TypeKind::Variant);
    EXPECT_EQ(conversions[0].b, 1);
    EXPECT_EQ(conversions[1].a, int32_t(TypeKind::String));
    EXPECT_EQ(conversions[1].b, 1);
    EXPECT_EQ(conversions[2].a, int32_t(TypeKind::Int32));
    EXPECT_EQ(conversions[2].b, 0);
    // The source has no Return, yet the body must end in one so that the machine stops there.
    EXPECT_EQ(program.code.back().op, Op::Return);
}

TEST(Bytecode, ArithmeticIsTypedAndWidenedWhereTheValueGoes) {
    const Program program =
        Compiled(Lines({"Dim i As Integer = 7", "Dim w As Int64 = i + 1", "Dim d As Double = i / 2"}));
    auto adds = All(program, Op::Add);
    ASSERT_EQ(adds.size(), 1u);
    // The sum is computed as Int32 and only its result is widened for w.
    EXPECT_EQ(adds[0].type, TypeKind::Int32);
    auto divides = All(program, Op::Divide);
    ASSERT_EQ(divides.size(), 1u);
    // The operator / works in Double even between two integers, so 7 / 2 keeps its fraction.
    EXPECT_EQ(divides[0].type, TypeKind::Double);
    EXPECT_EQ(program.globals, (std::vector<Type>{Scalar(TypeKind::Int32), Scalar(TypeKind::Int64),
                                                  Scalar(TypeKind::Double)}));
}

TEST(Bytecode, RoutinesHaveTheirOwnFramesAndTheBodyIsFirst) {
    const Program program =
        Compiled(Lines({"Dim total As Double", "Show 2, \"x\"", "Sub Show(n As Integer, s As String)",
                        "Dim local(3) As Int16", "total = total + n", "End Sub"}));
    ASSERT_EQ(program.functions.size(), 2u);
    // Function 0 is the body and has no name; the script's routines follow it.
    EXPECT_EQ(program.functions[0].name, "");
    const FunctionInfo& show = program.functions[1];
    EXPECT_EQ(show.name, "Show");
    EXPECT_EQ(show.parameterCount, 2);
    // Parameters take the first slots and locals the ones after them, so the first parameterCount
    // entries are the arguments: n, s, then local.
    EXPECT_EQ(show.variables, (std::vector<Type>{Scalar(TypeKind::Int32), Scalar(TypeKind::String),
                                                 ArrayOf(TypeKind::Int16)}));
    // total is used inside Show but stays a global and gets no slot in the routine's frame.
    EXPECT_EQ(program.globals, (std::vector<Type>{Scalar(TypeKind::Double)}));
    auto calls = All(program, Op::Call);
    ASSERT_EQ(calls.size(), 1u);
    // Operand a of Call is the index in program.functions, here Show.
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(program.code[size_t(show.entry - 1)].op, Op::Return); // the body ends before Show starts
}

TEST(Bytecode, EachInstructionCarriesItsLine) {
    const Program program = Compiled(Lines({"Dim x As Integer", "", "x = BitWise_BitAnd(x, 3)"}));
    auto call = std::find_if(program.code.begin(), program.code.end(),
                             [](const Instruction& instruction) { return instruction.op == Op::CallHost; });
    ASSERT_NE(call, program.code.end());
    // lines runs parallel to code and counts from 0. The blank second line counts too, so the
    // statement on the third line has 2.
    EXPECT_EQ(program.lines[size_t(call - program.code.begin())], 2);
}

TEST(Script, PrecompileRaisesTheCompileErrorEventForEachError) {
    Script script;
    script.Context = &TestContext();
    std::vector<ReportedError> events;
    script.CompilerError = [&](int line, int number, std::string_view message) {
        // The message arrives as a view, so it is copied to outlive the callback.
        events.push_back(ReportedError{line, number, std::string(message)});
    };
    // The first line is valid and raises nothing. The second gives 11 for the unknown name, and
    // the third 7 because DebugLog lacks its argument, so one error does not hide the next.
    script.Source = Lines({"DebugLog \"ok\"", "CDPlayer_Levitate 1", "DebugLog"});
    EXPECT_FALSE(script.Precompile());
    EXPECT_FALSE(script.IsCompiled());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 1);
    EXPECT_EQ(events[0].number, 11);
    EXPECT_EQ(events[0].message, "Undefined identifier.");
    EXPECT_EQ(events[1].line, 2);
    EXPECT_EQ(events[1].number, 7);

    script.Source = "DebugLog \"ok\"";
    EXPECT_TRUE(script.Precompile());
    EXPECT_TRUE(script.IsCompiled());
    // The count is still 2, so the successful compile raised no event.
    EXPECT_EQ(events.size(), 2u);

    // Without a context nothing of a controller is known.
    Script bare;
    bare.Source = "DebugLog \"ok\"";
    EXPECT_FALSE(bare.Precompile());
}

} // namespace
