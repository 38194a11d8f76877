// One table of sources and what compiling them gives: a program, or the first error's number
// and line. Sources are composed as the program composes them, lines ending in CR.
#include "ProgramChecks.h"
#include "ScriptTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

using namespace scripttest;

namespace {

// One row of the table. An error row describes just the first error; EachSourceGivesItsOutcome
// ignores later ones, while LineEndsGiveTheSameOutcome compares them all.
struct Case {
    // Printed with the failures, because the rows run in one loop and the line gtest reports would
    // not tell them apart. Error rows begin with their number.
    const char* what;
    // A std::string because one source holds a NUL byte. That row passes its length, 27: 12
    // characters, CR, NUL, CR and 12 characters. Without it the constructor would stop at the NUL
    // and lose the second DebugLog.
    std::string source;
    int error; // 0: compiles
    // Counted from 0 over the CR pieces, blank ones included, so an empty line followed by a bare
    // DebugLog expects 1. A block without its end is reported at the line that opens it. Compiling
    // rows hold 0 here, which is not read.
    int line;
};

// Turns each CR into the given line end and leaves other characters, NUL included, as they are:
// "a\rb\r" with "\r\n" becomes "a\r\nb\r\n".
std::string Replaced(std::string text, std::string_view with) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += with;
        else
            out += c;
    }
    return out;
}

// The tests share this table, so a new row is checked for its outcome, counted for error coverage
// and tried with the other line ends. Many rows lean on the operations of TestContext. Pick, for
// example, takes an Int32, an Int64 or two Strings: Pick() fits none by count and gives 8,
// Pick(True) fits none by type and gives 9, and Pick(1.5) is equally far from both integers and
// gives 24.
const std::vector<Case>& Cases() {
    // Built once, on the first call; being static, it can be returned by reference.
    static const std::vector<Case> cases = {
        // ---- what compiles ----
        {"mixed-case keywords",
         Lines({"dIM x aS iNTEGER = 1", "IF X = 1 tHeN", "x = 2", "eLSEif x = 3 THEN", "x = 4", "ELSE",
                "x = 5", "End iF"}),
         0, 0},
        {"a Sub used before its definition",
         Lines({"Helper 3", "Sub Helper(n As Integer)", "DebugLog Str(n)", "End Sub"}), 0, 0},
        {"a Function used before its definition, recursive",
         Lines({"Dim f As Integer = Fib(10)", "Function Fib(n As Integer) As Integer",
                "If n < 2 Then Return n", "Return Fib(n - 1) + Fib(n - 2)", "End Function"}),
         0, 0},
        {"three call forms", Lines({"DebugLog(\"a\")", "DebugLog \"b\"", "Call DebugLog(\"c\")"}), 0, 0},
        {"Call drops a function's result", Lines({"Call BitWise_BitAnd(1, 2)"}), 0, 0},
        {"assignment through a setter",
         Lines({"ButtonIsDown(5) = True", "If ButtonIsDown(5) Then DebugLog \"down\""}), 0, 0},
        {"a read/write property", Lines({"Initialised = True", "Dim n As String = ControllerName"}), 0, 0},
        {"a variadic Variant tail",
         Lines(
             {"Dim r As Integer = CallInterfaceScript(\"SetPlayLight\", \"inPlayer\", 1, \"inState\", True)",
              "r = CallInterfaceScript(\"BlankLCDScreens\")"}),
         0, 0},
        {"numbers convert by themselves",
         Lines({"CDPlayer_SetPitch 1, 2", "Dim b As UInt8 = 300", "Dim d As Double = b",
                "Dim s As Single = d * 2", "Dim i As Int64 = s"}),
         0, 0},
        {"Variant to and from every type",
         Lines({"Dim v As Variant = 5", "Dim i As Integer = v", "Dim s As String = v", "Dim b As Boolean = v",
                "v = \"x\"", "v = Nil", "If v Is Nil Or v = Nil Then v = True", "If v <> 3 Then DebugLog v"}),
         0, 0},
        {"literals",
         Lines({"Dim a As Integer = &hFFFFFFFF", "Dim b As Int64 = &h1FFFFFFFF",
                "Dim c As Int64 = 3000000000", "Dim d As Double = 1.5 + 2e-3 + 1E+2",
                "Dim s As String = \"say \"\"hi\"\"\"", "Dim t As Boolean = True Xor False"}),
         0, 0},
        {"comments", Lines({"' a comment", "Dim x As Integer // another", "x = 1 ' and one more"}), 0, 0},
        {"operators in their order",
         Lines({"Dim b As Boolean = Not 1 + 2 * 3 ^ 2 > 10 And 7 \\ 2 = 3 Or 7 Mod 2 = 1",
                "Dim d As Double = -2 ^ 2 + 2 ^ -1 / 4", "Dim s As String = \"a\" & \"b\" + \"c\"",
                "b = s < \"b\" And s >= \"a\""}),
         0, 0},
        {"Select Case over numbers and strings",
         Lines({"Dim n As Integer = 3", "Select Case n", "Case 1, 2", "n = 0", "Case 3 To 5", "n = 1",
                "Case Is >= 10", "n = 2", "Case Else", "n = 3", "End Select", "Select Case \"b\"",
                "Case \"a\", \"b\"", "Case \"c\" To \"e\"", "End Select"}),
         0, 0},
        {"loops and exits",
         Lines({"Dim i As Integer",
                "Dim k As Double",
                "For i = 10 To 1 Step -1",
                "For k = 0 To 1 Step 0.25",
                "If k > 0.5 Then Exit For",
                "Next k",
                "Next",
                "While i < 20",
                "i = i + 1",
                "If i = 15 Then Exit While",
                "Wend",
                "Do Until i = 0",
                "i = i - 1",
                "Loop",
                "Do",
                "i = i + 1",
                "If i > 3 Then Exit Do",
                "Loop While i < 10",
                "Do",
                "Loop Until True"}),
         0, 0},
        {"arrays",
         Lines({"Dim a(3) As Integer", "a(0) = 1", "Redim a(10)", "Dim n As Integer = UBound(a) + a(2)",
                "Dim i As Int64 = 2", "a(i) = a(i + 1)"}),
         0, 0},
        {"built-ins",
         Lines({"Dim s As String = Str(1) + CStr(True) + Left(\"abc\", 1) + Right(\"abc\", 1) + Mid(\"abc\", "
                "2) + "
                "Mid(\"abc\", 2, 1) + Chr(65)",
                "Dim d As Double = Val(\"1.5\") + CDbl(2) + Abs(-1.5) + Round(1.5) + Floor(1.5) + Ceil(1.5)",
                "Dim i As Integer = Min(1, 2) + Max(3, 4) + Len(s) + Asc(s)"}),
         0, 0},
        {"Const", Lines({"Const kDeck = 2", "Const kName = \"deck\"", "DebugLog kName + Str(kDeck)"}), 0, 0},
        {"Return in the body ends it", Lines({"If True Then Return", "Exit Sub", "DebugLog \"never\""}), 0,
         0},
        {"a Function returning without a value", Lines({"Function F() As Integer", "Return", "End Function"}),
         0, 0},
        {"file-level variables reach the routines, wherever declared",
         Lines({"Sub Bump()", "gCount = gCount + 1", "End Sub", "Dim gCount As Integer", "Bump"}), 0, 0},
        {"a local hides a file-level variable",
         Lines({"Dim x As String", "Sub S()", "Dim x As Integer = 1", "End Sub"}), 0, 0},
        {"one-line If with Else and nested one-line If",
         Lines({"Dim x As Integer", "If x = 0 Then x = 1 Else x = 2",
                "If x = 1 Then If x > 0 Then x = 3 Else x = 4"}),
         0, 0},
        {"Variants where Booleans are needed",
         Lines({"Dim v As Variant = True", "If v Then v = Not v", "While v And v Or v Xor v", "Wend"}), 0, 0},
        {"whitespace only", Lines({"   ", "\t", ""}), 0, 0},

        // ---- errors, each number at least once ----
        {"1 syntax", Lines({"Dim x As Integer", "x = = 1"}), 1, 1},
        {"1 a block without its end", Lines({"Dim x As Integer", "If x = 1 Then", "x = 2"}), 1, 1},
        {"1 Exit For outside a loop", Lines({"Exit For"}), 1, 0},
        {"1 a string without its closing quote", Lines({"DebugLog \"abc", "DebugLog \"x\""}), 1, 0},
        {"1 a NUL byte", std::string("DebugLog \"a\"\r\0\rDebugLog \"b\"", 27), 1, 1},
        {"1 a Sub inside a block", Lines({"If True Then", "Sub S()", "End Sub", "End If"}), 1, 1},
        {"1 a number too large", Lines({"Dim x As Int64 = 99999999999999999999"}), 1, 0},
        {"2 a condition that is not Boolean", Lines({"Dim x As Integer", "If x Then x = 1"}), 2, 1},
        {"2 a string and a number", Lines({"Dim s As String = \"a\" + 1"}), 2, 0},
        {"2 a Sub used as a value", Lines({"Dim x As Integer = DebugLog(\"a\")"}), 2, 0},
        {"3 Select Case over a Boolean", Lines({"Select Case True", "Case True", "End Select"}), 3, 0},
        {"5 nesting too deep", "Dim x As Integer = " + std::string(300, '(') + "1" + std::string(300, ')'), 5,
         0},
        {"6 too many arguments", Lines({"DebugLog \"a\", \"b\""}), 6, 0},
        {"6 too many arguments to a Sub of the script", Lines({"S 1, 2", "Sub S(a As Integer)", "End Sub"}),
         6, 0},
        {"7 too few arguments", Lines({"", "DebugLog"}), 7, 1},
        {"7 too few arguments to a built-in", Lines({"Dim s As String = Left(\"a\")"}), 7, 0},
        {"8 no overload takes that many", Lines({"Dim p As Integer = Pick()"}), 8, 0},
        {"9 an incompatible argument", Lines({"DebugLog 5"}), 9, 0},
        {"9 a wrong overload", Lines({"Dim p As Integer = Pick(True)"}), 9, 0},
        {"10 an incompatible assignment", Lines({"Dim s As String = 5"}), 10, 0},
        {"10 a read-only property", Lines({"ControllerName = \"x\""}), 10, 0},
        {"10 a constant", Lines({"Const k = 1", "k = 2"}), 10, 1},
        {"11 an unknown context operation", Lines({"Dim x As Integer", "CDPlayer_Levitate 1"}), 11, 1},
        {"11 an unknown variable", Lines({"y = 1"}), 11, 0},
        {"11 a variable used before its Dim in the body", Lines({"x = 1", "Dim x As Integer"}), 11, 0},
        {"11 an unknown type", Lines({"Dim x As Float"}), 11, 0},
        {"12 an operator the type lacks", Lines({"Dim s As String = \"a\" * \"b\""}), 12, 0},
        {"12 ordering Booleans", Lines({"Dim b As Boolean = True < False"}), 12, 0},
        {"13 And on numbers", Lines({"Dim b As Boolean = 1 And 2"}), 13, 0},
        {"13 Not on a number", Lines({"Dim b As Boolean = Not 1"}), 13, 0},
        {"14 a real array bound", Lines({"Dim a(1.5) As Integer"}), 14, 0},
        {"14 a string index", Lines({"Dim a(2) As Integer", "a(\"x\") = 1"}), 14, 1},
        {"15 calling a variable", Lines({"Dim x As Integer", "x 1"}), 15, 1},
        {"16 an element of a non-array", Lines({"Dim x As Integer", "x(1) = 2"}), 16, 1},
        {"17 no subscript", Lines({"Dim a(2) As Integer", "Dim y As Integer = a()"}), 17, 1},
        {"18 two subscripts", Lines({"Dim a(2) As Integer", "Dim y As Integer = a(1, 2)"}), 18, 1},
        {"19 assigning an entire array", Lines({"Dim a(2) As Integer", "Dim b(2) As Integer", "a = b"}), 19,
         2},
        {"20 an entire array in an expression", Lines({"Dim a(2) As Integer", "Dim y As Integer = a + 1"}),
         20, 1},
        {"22 a duplicate Dim", Lines({"Dim x As Integer", "Dim x As Integer"}), 22, 1},
        {"22 a duplicate Sub", Lines({"Sub S()", "End Sub", "Sub s()", "End Sub"}), 22, 2},
        {"24 an ambiguous overload", Lines({"Dim p As Integer = Pick(1.5)"}), 24, 0},
        {"31 an ignored function result", Lines({"BitWise_BitAnd 1, 2"}), 31, 0},
        {"31 an ignored result of the script's own Function",
         Lines({"F", "Function F() As Integer", "End Function"}), 31, 0},
        {"34 a value returned from a Sub", Lines({"Sub S()", "Return 1", "End Sub"}), 34, 1},
        {"34 a value returned from the body", Lines({"Return 1"}), 34, 0},
    };
    return cases;
}

TEST(CompileOutcome, EachSourceGivesItsOutcome) {
    for (const Case& c : Cases()) {
        auto errors = CompileErrors(c.source);
        if (c.error == 0) {
            // gtest evaluates the streamed text only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty())
                << c.what << ": first error " << errors.front().number << " at line " << errors.front().line;
            // CompileErrors hands back only the errors, so the source is compiled again to get the
            // program for the two checks on its code.
            if (auto program = platform::script::Compile(c.source, TestContext(), {})) {
                // A fatal failure inside a helper returns from the helper alone. This macro ends
                // the test as well, so the stack check does not run on a program already found to
                // be wrong.
                ASSERT_NO_FATAL_FAILURE(ExpectRunnable(*program, TestContext(), c.what));
                ASSERT_NO_FATAL_FAILURE(ExpectBalancedStacks(*program, c.what));
            }
            continue;
        }
        // Has to be fatal, because front() below needs at least one error.
        ASSERT_FALSE(errors.empty()) << c.what << ": compiled";
        // Only the first error is compared. Errors that follow from it may come and go without
        // breaking the row.
        EXPECT_EQ(errors.front().number, c.error) << c.what;
        EXPECT_EQ(errors.front().line, c.line) << c.what;
    }
}

TEST(CompileOutcome, TheTableHasEveryErrorNumberTheCompilerReports) {
    // Also receives 0 from the compiling rows, which the check below never asks for.
    std::set<int> covered;
    for (const Case& c : Cases())
        covered.insert(c.error);
    // Kept by hand: a number newly reported by the compiler must be added here and given a row in
    // Cases(). Numbers missing from the list, such as 4 and 21, have no row either.
    for (int number : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 31, 34})
        EXPECT_TRUE(covered.contains(number)) << number;
}

// Line ends: CR and CR LF give the same outcome and line; LF alone ends statements just
// the same, but does not start a listed line, so every error is on the CR piece that holds it.
TEST(CompileOutcome, LineEndsGiveTheSameOutcome) {
    for (const Case& c : Cases()) {
        auto cr = CompileErrors(c.source);
        auto crlf = CompileErrors(Replaced(c.source, "\r\n"));
        // No CR is left in this variant, so the whole source counts as one listed line.
        auto lf = CompileErrors(Replaced(c.source, "\n"));
        // The sizes must agree before the loop, which uses one index for all three lists. For a
        // compiling row all three are empty and this is the entire check.
        ASSERT_EQ(cr.size(), crlf.size()) << c.what;
        ASSERT_EQ(cr.size(), lf.size()) << c.what;
        for (size_t i = 0; i < cr.size(); ++i) {
            EXPECT_EQ(cr[i].number, crlf[i].number) << c.what;
            EXPECT_EQ(cr[i].line, crlf[i].line) << c.what;
            EXPECT_EQ(cr[i].number, lf[i].number) << c.what;
            EXPECT_EQ(lf[i].line, 0) << c.what;
        }
    }
}

TEST(CompileOutcome, MessagesComeFromTheTable) {
    auto errors = CompileErrors(Lines({"Dim x As Integer", "If x Then x = 1", "y = 2"}));
    // The condition and the unknown y give one error each. The assignment after Then is valid and
    // adds none, so the indices below are fixed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].message, "Type mismatch.");
    EXPECT_EQ(errors[1].message, "Undefined identifier.");
    EXPECT_EQ(errors[1].line, 2);
}

// The program wraps every interface script in a prelude that declares each parameter and reads
// it through the getter of its type code.
TEST(CompileOutcome, EveryParameterTypeCodeOfThePreludeCompiles) {
    // Each pair holds the end of the Dim line and the start of the matching getter call. The
    // lower-case "as" is deliberate input: keywords are accepted in any case.
    const std::array<std::pair<const char*, const char*>, 10> codes{{
        {" as Boolean", " = GetBooleanParameterValue("},
        {" as Integer", " = GetIntegerParameterValue("},
        {" as Double", " = GetDoubleParameterValue("},
        {" as Int32", " = GetInt32ParameterValue("},
        {" as UInt32", " = GetUInt32ParameterValue("},
        {" as Int64", " = GetInt64ParameterValue("},
        {" as UInt64", " = GetUInt64ParameterValue("},
        {" as Single", " = GetSingleParameterValue("},
        {" as String", " = GetStringParameterValue("},
        {" as Variant", " = GetVariantParameterValue("},
    }};
    for (const auto& [declaration, fetch] : codes) {
        // For the first pair this gives the line Dim inState as Boolean and then inState =
        // GetBooleanParameterValue("SetAllLights", "inState"), each ended by a CR.
        std::string prelude = std::string("Dim inState") + declaration + "\r" + "inState" + fetch +
                              "\"SetAllLights\", \"inState\")\r";
        // The blank lines around the body belong to the test: the empty statements they make must
        // compile without an error.
        std::string source = prelude + "\r\rDebugLog \"body\"\r\r\r";
        EXPECT_TRUE(CompileErrors(source).empty()) << declaration;
    }
}

TEST(CompileOutcome, LaterLinesAreReportedAfterAnError) {
    auto errors =
        CompileErrors(Lines({"x = 1", "Dim y As Integer", "y = \"a\"", "If y Then", "End If", "Wend"}));
    std::vector<std::pair<int, int>> found;
    for (const auto& error : errors)
        found.emplace_back(error.line, error.number);
    // Pairs are line, then number: an unknown x, a string assigned to an Integer, a condition that
    // is not Boolean and a stray Wend. Comparing the entire list also fixes the order and rules
    // out extra errors.
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{0, 11}, {2, 10}, {3, 2}, {5, 1}}));
}

// A statement that makes no sense costs one error: its block still finds its end, so the
// lines after it are checked as they stand.
TEST(CompileOutcome, BrokenHeadersStillMatchTheirEnds) {
    // Each source has one fault, in the line that opens or continues a block: a missing operand,
    // bound, type or condition, a missing Then, Select without Case, or a Sub inside an If. The
    // remaining lines are valid, so they add no errors of their own.
    const std::string sources[] = {
        Lines({"Dim x As Integer", "If x = Then", "x = 1", "End If", "x = 2"}),
        Lines({"Dim x As Integer", "If x = 1 Then", "ElseIf x = 2 x = 3", "x = 4", "End If"}),
        Lines({"Dim x As Integer", "While x <", "x = 1", "Wend"}),
        Lines({"Dim x As Integer", "For x = 1 To", "Next x"}),
        Lines({"Dim x As Integer", "Select x", "Case 1", "End Select"}),
        Lines({"Sub S(a As)", "Dim x As Integer", "End Sub", "Dim y As Integer"}),
        Lines({"Dim x As Integer", "If x = 1 Then", "Sub Inner()", "x = 2", "End Sub", "End If"}),
        Lines({"Do Until", "Loop"}),
    };
    for (const std::string& source : sources) {
        auto errors = CompileErrors(source);
        // Had the compiler dropped the broken header, its End If, Wend, Next, Loop or End Sub
        // would stand alone and give a second error. Fatal, as the next line reads the first
        // element.
        ASSERT_EQ(errors.size(), 1u) << source;
        EXPECT_EQ(errors[0].number, 1) << source;
    }
}

TEST(CompileOutcome, ReportingStopsAtOneHundredErrors) {
    std::string source;
    // Each line assigns to an undeclared y and is an error by itself, so 500 would be reported
    // without the limit.
    for (int i = 0; i < 500; ++i)
        source += "y = 1\r";
    auto errors = CompileErrors(source);
    ASSERT_EQ(errors.size(), 100u);
    EXPECT_EQ(errors[99].line, 99);
}

} // namespace
