// Scripts come from third parties: no source may crash the compiler, overflow its stack or
// make it loop, and what it accepts must be a program the machine can run safely.
#include "ProgramChecks.h"
#include "ScriptTestContext.h"
#include "script/CompileErrors.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace scripttest;
using namespace platform::script;

namespace {

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Zero stands for a source that compiled without errors, so tests can compare one number for both
// outcomes. Errors after the first are ignored.
int FirstError(const std::string& source) {
    auto errors = CompileErrors(source);
    return errors.empty() ? 0 : errors.front().number;
}

// Each source goes deep by a different route: brackets, prefix operators, calls and blocks. The
// chain of 5000 terms has no brackets at all, yet it must be refused in the same way. For the
// unclosed parentheses, the depth error has to be reported before any error about the missing
// brackets, since only the first error is compared.
TEST(CompileRobustness, DeepNestingIsErrorFive) {
    const std::pair<const char*, std::string> sources[] = {
        {"5000 parentheses", "Dim x As Integer = " + Repeat("(", 5000) + "1" + Repeat(")", 5000)},
        {"5000 unclosed parentheses", "Dim x As Integer = " + Repeat("(", 5000)},
        {"5000 Nots", "Dim b As Boolean = " + Repeat("Not ", 5000) + "True"},
        {"5000 minus signs", "Dim x As Integer = " + Repeat("-", 5000) + "1"},
        {"5000 exponents", "Dim d As Double = 2" + Repeat(" ^ -2", 5000)},
        {"5000 terms", "Dim x As Integer = 1" + Repeat(" + 1", 5000)},
        {"5000 nested calls", "Dim x As Integer = " + Repeat("Abs(", 5000) + "1" + Repeat(")", 5000)},
        {"5000 nested Ifs", Repeat("If True Then\r", 5000) + Repeat("End If\r", 5000)},
        {"5000 nested loops", Repeat("While True\r", 5000) + Repeat("Wend\r", 5000)},
        {"5000 nested Selects", Repeat("Select Case 1\rCase 1\r", 5000) + Repeat("End Select\r", 5000)},
        {"5000 nested one-line Ifs", Repeat("If True Then ", 5000) + "DebugLog \"x\""},
    };
    for (const auto& [what, source] : sources)
        EXPECT_EQ(FirstError(source), kNestingTooDeep) << what;
}

// The other side of the limit: 200 levels must compile where 5000 must not. The two tests leave
// the exact limit open between those figures, so it can move within them without a change here.
TEST(CompileRobustness, NestingUpToTheLimitCompiles) {
    EXPECT_EQ(FirstError("Dim x As Integer = " + Repeat("(", 200) + "1" + Repeat(")", 200)), 0);
    EXPECT_EQ(FirstError(Repeat("If True Then\r", 200) + Repeat("End If\r", 200)), 0);
    EXPECT_EQ(FirstError("Dim x As Integer = 1" + Repeat(" + 1", 200)), 0);
}

// Returns void because the fatal ASSERT macros need it. They leave only this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to end their own loop as well.
void CompileAndCheck(const std::string& source) {
    std::vector<ReportedError> errors;
    auto program = Compile(source, TestContext(), [&](int line, int number, std::string_view message) {
        errors.push_back(ReportedError{line, number, std::string(message)});
    });
    int lastLine = 0;
    for (char c : source)
        lastLine += c == '\r';
    // Either a program comes back or at least one error is reported, never both and never neither.
    ASSERT_EQ(program.has_value(), errors.empty()) << source;
    ASSERT_LE(errors.size(), size_t(Diagnostics::kMaxErrors)) << source;
    for (const ReportedError& error : errors) {
        ASSERT_GE(error.line, 0) << source;
        ASSERT_LE(error.line, lastLine) << source;
        ASSERT_NE(error.message, "Unknown error") << source;
    }
    if (program) {
        ExpectRunnable(*program, TestContext(), source);
        ExpectBalancedStacks(*program, source);
    }
}

// Sources for Mutated to damage. Starting from valid code lets an edited script get well past its
// first token before it goes wrong. The list is built once and shared by reference, so callers
// must copy a seed to change it.
const std::vector<std::string>& Seeds() {
    static const std::vector<std::string> seeds = {
        Lines({"Dim x As Integer = 1", "If x = 1 Then", "x = 2", "ElseIf x > 3 Then", "x = 4", "Else",
               "x = 5", "End If"}),
        Lines({"Dim i As Integer", "For i = 1 To 10 Step 2", "DebugLog Str(i)", "Next i"}),
        Lines({"Dim a(3) As String", "a(1) = \"x\" & \"y\"", "Redim a(5)", "Dim n As Integer = UBound(a)"}),
        Lines({"Select Case GetIntegerParameterValue(\"S\", \"inPlayer\")", "Case 1, 2", "Case 3 To 4",
               "Case Is > 5", "Case Else", "End Select"}),
        Lines({"Function F(n As Integer) As Integer", "If n < 2 Then Return n Else Return F(n - 1)",
               "End Function", "Sub S(t As String)", "DebugLog t", "Exit Sub", "End Sub", "S Str(F(3))",
               "Call F(2)"}),
        Lines({"Dim v As Variant = Nil", "Do While v Is Nil", "v = 1", "Loop", "Do", "Exit Do",
               "Loop Until v = 1", "While Not ButtonIsDown(v)", "ButtonIsDown(v) = True", "Wend"}),
        Lines({"Const k = &hFF", "Dim d As Double = (1.5e3 - k) / 2 ^ 3 Mod 7 \\ 2",
               "Dim r As Integer = CallInterfaceScript(\"X\", \"a\", 1)", "Initialised = d > 0 And r <> 0"}),
    };
    return seeds;
}

// Byte sequences a script might hold by accident or on purpose.
const std::vector<std::string>& Pieces() {
    // Words end in a space so that two in a row stay separate words. The NUL needs the length
    // constructor, because a plain literal would convert to an empty string. 9223372036854775808
    // is one more than an Int64 holds, and 1e999 is beyond the range of a Double.
    static const std::vector<std::string> pieces = {
        "\r",
        "\n",
        "\r\n",
        "\"",
        "\"\"",
        "(",
        ")",
        ",",
        "=",
        "<>",
        "&h",
        "&hFFFFFFFFFFFFFFFFF",
        "'",
        "//",
        std::string(1, '\0'),
        "\xff",
        "\xc3\x28",
        "If ",
        "Then ",
        "Else ",
        "End ",
        "Sub ",
        "Function ",
        "For ",
        "Next ",
        "Select ",
        "Case ",
        "Is ",
        "Nil ",
        "Dim ",
        "As ",
        "Integer ",
        "Variant ",
        "Return ",
        "Exit ",
        "Call ",
        "Do ",
        "Loop ",
        "While ",
        "Wend ",
        "Until ",
        "Not ",
        "And ",
        "Or ",
        "1e999 ",
        "9223372036854775808 ",
        "x ",
        "a(",
        "Redim ",
        "Const ",
        " Step -",
        "DebugLog ",
        "ButtonIsDown(",
        "Pick(",
        "ControllerName ",
    };
    return pieces;
}

// Takes its own copy, so the shared seed stays as it was. Makes one to eight edits, each on the
// result of the one before, so a later edit may meet an empty string.
std::string Mutated(std::string source, std::mt19937& random) {
    const auto& pieces = Pieces();
    int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the length: for "abc" it is 0 to 3, and inserting at 3 appends.
        // The edits that need an existing byte therefore test for at < source.size() and otherwise
        // do nothing.
        size_t at = source.empty() ? 0 : random() % (source.size() + 1);
        switch (random() % 5) {
        case 0: // insert a piece
            source.insert(at, pieces[random() % pieces.size()]);
            break;
        case 1: // overwrite a byte
            if (at < source.size())
                source[at] = char(random() % 256);
            break;
        case 2: // delete a run
            // A run that reaches past the end is cut short by erase, as it is by substr below.
            if (at < source.size())
                source.erase(at, 1 + random() % 16);
            break;
        case 3: // repeat a run
            // substr makes a copy before the insert moves the bytes. With "abcd", position 1 and
            // length 2, the result is "abcbcd".
            if (at < source.size())
                source.insert(at, source.substr(at, 1 + random() % 32));
            break;
        default: // cut the end off
            // The position is at most the length, so this never makes the string longer; position
            // 0 leaves it empty.
            source.resize(at);
            break;
        }
    }
    return source;
}

TEST(CompileRobustness, RandomAndMutatedSourcesNeverBreakTheCompiler) {
    // The fixed seed and plain remainders give the same sources on each run, so a failure can be
    // repeated. Adding a seed or a piece changes which sources come out.
    std::mt19937 random(20261214);
    for (int i = 0; i < 3000; ++i) {
        const std::string& seed = Seeds()[size_t(i) % Seeds().size()];
        // Stops at the first source that fails, whose text is in the failure message.
        ASSERT_NO_FATAL_FAILURE(CompileAndCheck(Mutated(seed, random)));
    }
    for (int i = 0; i < 1000; ++i) {
        std::string pieces;
        // Zero to 59 pieces, so the empty source can come up too.
        int count = int(random() % 60);
        for (int p = 0; p < count; ++p)
            pieces += Pieces()[random() % Pieces().size()];
        ASSERT_NO_FATAL_FAILURE(CompileAndCheck(pieces));
    }
    for (int i = 0; i < 1000; ++i) {
        // Any byte value may appear, NUL included; the string carries its length, so a NUL does
        // not end the source.
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes)
            c = char(random() % 256);
        ASSERT_NO_FATAL_FAILURE(CompileAndCheck(bytes));
    }
}

// CompileAndCheck also accepts a source that is refused with proper errors, so the seeds are first
// required to have none. A seed that stopped compiling would otherwise go unnoticed and weaken the
// mutation test.
TEST(CompileRobustness, TheSeedsCompileToBalancedStacks) {
    for (const std::string& seed : Seeds()) {
        EXPECT_TRUE(CompileErrors(seed).empty()) << seed;
        ASSERT_NO_FATAL_FAILURE(CompileAndCheck(seed));
    }
}

} // namespace
