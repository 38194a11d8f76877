// Programs run through the ctlscript command, each with its exact output: what it logs, then
// the run-time error that ended it, if one did. Lines count from 0, as in the compile listing.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One script and the text it has to print. gtest builds a test name from the name field, so names
// must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    // The complete standard output with its last line end. In a compile listing FILE takes the
    // place of the script's path.
    std::string output;
};

// Runs the source in a separate process and returns its standard output. The exit status is not
// looked at, so a run that ended in an error shows only through the text it printed.
std::string RunCtlScript(const std::string& source) {
    // Declared before the pipe and so destroyed after it: pclose waits for the child, which keeps
    // this object alive while the process may still read the script.
    testsupport::TempDir folder;
    const auto file = folder.write("case.ctlscript", source);
    // popen hands the command to a shell; the quotes keep a path with spaces together as one
    // argument.
    const std::string command = std::string(CTLSCRIPT_PATH) + " '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 4096> buffer{};
    // fread gives 0 at the end of the output, which ends the loop. The last chunk is usually
    // shorter than the buffer, so the append goes by count and not by a terminating zero.
    while (size_t count = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), count);
    return output;
}

// Built at the first call and kept, so the table is ready whenever gtest asks for the parameters.
// The limit cases sit on the edge where they can: an upper bound of 999999 is accepted and
// printed, and 1000000 ends the run with "array too large". The Arrays case prints 47 because
// UBound gives 4 after the Redim and a(2) still holds its 7.
const std::vector<Case>& Cases() {
    // The expected numbers follow from two's complement. 300 - 256 = 44 for UInt8 and Int8 alike;
    // 3037000500 squared is 9223372037000250000, and less 2^64 that is -9223372036709301616.
    // Conversion from a real does not wrap but stops at the nearest end of the type: 1000.5 gives
    // 127 as Int8, and -1e30 gives 0 as UInt16. Variants compare by what they hold: 2 < 10 is true
    // as numbers, while "2" < "10" is false because the byte 2 sorts after 1.
    static const std::vector<Case> cases = {
        // ---- integers wrap at both ends of every type ----
        {"Int8",
         {"Dim a As Int8 = 127", "Dim b As Int8 = -128", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "-128 127\n"},
        {"Int16",
         {"Dim a As Int16 = 32767", "Dim b As Int16 = -32768", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "-32768 32767\n"},
        {"Int32",
         {"Dim a As Integer = 2147483647", "Dim b As Integer = -2147483647", "a = a + 1", "b = b - 2",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "-2147483648 2147483647\n"},
        {"Int64",
         {"Dim a As Int64 = 9223372036854775807", "Dim b As Int64 = -a - 1", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "-9223372036854775808 9223372036854775807\n"},
        {"UInt8",
         {"Dim a As UInt8 = 255", "Dim b As UInt8 = 0", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "0 255\n"},
        {"UInt16",
         {"Dim a As UInt16 = 65535", "Dim b As UInt16 = 0", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "0 65535\n"},
        {"UInt32",
         {"Dim a As UInt32 = 4294967295", "Dim b As UInt32 = 0", "a = a + 1", "b = b - 1",
          "DebugLog(Str(a) & \" \" & Str(b))"},
         "0 4294967295\n"},
        {"UInt64",
         {"Dim a As UInt64 = 0", "a = a - 1", "DebugLog(Str(a))", "a = a + 1", "DebugLog(Str(a))"},
         "18446744073709551615\n0\n"},
        {"NarrowingWraps",
         {"Dim a As Integer = 300", "Dim b As UInt8 = a", "Dim c As Int8 = a",
          "DebugLog(Str(b) & \" \" & Str(c))"},
         "44 44\n"},
        {"MultiplyWraps",
         {"Dim a As Int64 = 3037000500", "a = a * a", "DebugLog(Str(a))"},
         "-9223372036709301616\n"},
        // ---- \ and Mod ----
        {"DivisionSigns",
         {"DebugLog(Str(7 \\ 2) & \" \" & Str(-7 \\ 2) & \" \" & Str(7 \\ -2))",
          "DebugLog(Str(7 Mod 2) & \" \" & Str(-7 Mod 2) & \" \" & Str(7 Mod -2))"},
         "3 -3 -3\n1 -1 1\n"},
        {"SmallestByMinusOne",
         {"Dim a As Int64 = -9223372036854775807 - 1", "Dim m As Int64 = -1",
          "DebugLog(Str(a \\ m) & \" \" & Str(a Mod m))", "Dim i As Integer = -2147483647 - 1",
          "Dim n As Integer = -1", "DebugLog(Str(i \\ n) & \" \" & Str(i Mod n))"},
         "-9223372036854775808 0\n-2147483648 0\n"},
        {"DivideByZero",
         {"Dim z As Integer", "DebugLog(\"before\")", "DebugLog(Str(1 \\ z))"},
         "before\nruntime error at line 2: division by zero\n"},
        {"ModByZero",
         {"Dim z As UInt8", "DebugLog(Str(1 Mod z))"},
         "runtime error at line 1: division by zero\n"},
        {"RealDivisionAndPower",
         {"Dim z As Integer", "DebugLog(Str(1 / z) & \" \" & Str(-1 / z))",
          "DebugLog(Str(7 / 2) & \" \" & Str(2 ^ 10))"},
         "inf -inf\n3.5 1024\n"},
        // ---- reals to integers ----
        {"RealTruncates",
         {"Dim d As Double = -2.9", "Dim i As Integer = d", "Dim s As Single = 2.9", "Dim u As UInt8 = s",
          "DebugLog(Str(i) & \" \" & Str(u))"},
         "-2 2\n"},
        {"RealSaturates",
         {"Dim d As Double = 1e30", "Dim i As Integer = d", "Dim j As Int64 = -d", "Dim u As UInt16 = -d",
          "Dim v As UInt64 = d", "Dim k As Int8 = 1000.5",
          "DebugLog(Str(i) & \" \" & Str(j) & \" \" & Str(u) & \" \" & Str(v) & \" \" & Str(k))"},
         "2147483647 -9223372036854775808 0 18446744073709551615 127\n"},
        {"NaNIsZero",
         {"Dim z As Double", "Dim n As Double = z / z", "Dim i As Int64 = n", "Dim u As UInt32 = n",
          "DebugLog(Str(i) & \" \" & Str(u))"},
         "0 0\n"},
        {"InfinitySaturates", {"Dim z As Double", "Dim i As Int16 = 1 / z", "DebugLog(Str(i))"}, "32767\n"},
        // ---- the Variant table, both ways ----
        {"VariantToBoolean",
         {"Dim v As Variant", "Dim b As Boolean", "b = v", "DebugLog(CStr(b))", "v = 0.5", "b = v",
          "DebugLog(CStr(b))", "v = 0", "b = v", "DebugLog(CStr(b))", "v = \"tRuE\"", "b = v",
          "DebugLog(CStr(b))", "v = \"FALSE\"", "b = v", "DebugLog(CStr(b))", "v = \"yes\"", "b = v",
          "DebugLog(CStr(b))"},
         "False\nTrue\nFalse\nTrue\nFalse\nFalse\n"},
        {"VariantToNumber",
         {"Dim v As Variant", "Dim i As Integer = v", "DebugLog(Str(i))", "v = True", "i = v",
          "DebugLog(Str(i))", "v = False", "i = v", "DebugLog(Str(i))", "v = \"12ab\"", "i = v",
          "DebugLog(Str(i))", "v = \"ab\"", "i = v", "DebugLog(Str(i))", "v = \"-2.5e1x\"",
          "Dim d As Double = v", "DebugLog(Str(d))"},
         "0\n1\n0\n12\n0\n-25\n"},
        {"VariantToString",
         {"Dim v As Variant", "Dim s As String = v", "DebugLog(\"[\" & s & \"]\")", "v = -42", "s = v",
          "DebugLog(s)", "v = 0.1", "s = v", "DebugLog(s)", "v = 1 / 3", "s = v", "DebugLog(s)", "v = True",
          "s = v", "DebugLog(s)", "Dim f As Single = 0.1", "v = f", "s = v", "DebugLog(s)"},
         "[]\n-42\n0.1\n0.3333333333333333\nTrue\n0.1\n"},
        {"ValuesIntoVariant",
         {"Dim v As Variant", "DebugLog(CStr(v Is Nil))", "v = 5",
          "DebugLog(CStr(v Is Nil) & \" \" & CStr(v))", "v = \"x\"", "DebugLog(CStr(v))", "Dim u As UInt64",
          "u = u - 1", "v = u", "DebugLog(CStr(v))"},
         "True\nFalse 5\nx\n18446744073709551615\n"},
        {"VariantComparisons",
         {"Dim a As Variant = 2", "Dim b As Variant = 10", "DebugLog(CStr(a < b))", "a = \"2\"", "b = \"10\"",
          "DebugLog(CStr(a < b))", "a = 3", "b = 3.0", "DebugLog(CStr(a = b))"},
         "True\nFalse\nTrue\n"},
        {"ValAndCDbl",
         {"DebugLog(Str(Val(\"12ab\")) & \" \" & Str(Val(\"ab\")) & \" \" & Str(CDbl(True)))"},
         "12 0 1\n"},
        // ---- strings are bytes ----
        {"ByteBuiltins",
         {"Dim s As String = \"h\" & Chr(233) & \"llo\"", "DebugLog(Str(Len(s)))", "DebugLog(Mid(s, 3, 2))",
          "DebugLog(Mid(s, 5))", "DebugLog(Left(s, 1) & Right(s, 2))", "DebugLog(Str(Asc(Mid(s, 2, 1))))",
          "DebugLog(Str(Asc(\"\")) & \" [\" & Left(s, -1) & Mid(s, 99) & Mid(s, 0, 1) & \"]\")"},
         "5\nll\no\nhlo\n233\n-1 [h]\n"},
        {"ByteComparison",
         {"DebugLog(CStr(Chr(200) > \"z\") & \" \" & CStr(\"B\" < \"a\") & \" \" & CStr(\"ab\" < \"abc\"))"},
         "True True True\n"},
        {"CopiesOfATextStayApart",
         {"Dim a As String = \"ab\"", "Dim b As String = a", "Dim v As Variant = a", "b = b & \"c\"",
          "a = a & a", "Dim c As String = Left(b, 1)",
          "DebugLog(a & \" \" & b & \" \" & CStr(v) & \" \" & c)"},
         "abab abc ab a\n"},
        // ---- control ----
        {"SelectCaseRanges",
         {"Dim i As Integer", "For i = 1 To 5", "Select Case i * 50", "Case 50, 100", "DebugLog(\"low\")",
          "Case 101 To 200", "DebugLog(\"mid\")", "Case Is >= 240", "DebugLog(\"high\")", "Case Else",
          "DebugLog(\"other\")", "End Select", "Next"},
         "low\nlow\nmid\nmid\nhigh\n"},
        {"IntegerComparisonsJumpBothWays",
         {"Dim i As Integer = -1",
          "Dim j As Integer",
          "Dim t As String",
          "For j = -2 To 0",
          "If i = j Then t = t & \"=\"",
          "If i <> j Then t = t & \"#\"",
          "If i < j Then t = t & \"<\"",
          "If i <= j Then t = t & \"l\"",
          "If i > j Then t = t & \">\"",
          "If i >= j Then t = t & \"g\"",
          "t = t & \"|\"",
          "If i = j Or False Then t = t & \"=\"",
          "If i <> j Or False Then t = t & \"#\"",
          "If i < j Or False Then t = t & \"<\"",
          "If i <= j Or False Then t = t & \"l\"",
          "If i > j Or False Then t = t & \">\"",
          "If i >= j Or False Then t = t & \"g\"",
          "t = t & \" \"",
          "Next",
          "Dim u As UInt64 = 0",
          "u = u - 1",
          "Dim one As UInt64 = 1",
          "If u > one Then t = t & \"u\"",
          "If u < one Or False Then t = t & \"v\"",
          "DebugLog(t)"},
         "#>g|#>g =lg|=lg #<l|#<l u\n"},
        {"SelectCaseStrings",
         {"Dim s As String = \"play\"", "Select Case s", "Case \"cue\"", "DebugLog(\"c\")",
          "Case \"a\" To \"q\"", "DebugLog(\"range\")", "Case Else", "DebugLog(\"else\")", "End Select"},
         "range\n"},
        {"ForNegativeStep",
         {"Dim i As Integer", "Dim s As String", "For i = 10 To 1 Step -4", "s = s & Str(i) & \",\"", "Next",
          "DebugLog(s & Str(i))"},
         "10,6,2,-2\n"},
        {"ForEmptyRange",
         {"Dim i As Integer", "For i = 5 To 1", "DebugLog(\"never\")", "Next", "DebugLog(Str(i))"},
         "5\n"},
        {"ExitNestedLoops",
         {"Dim i, j As Integer", "For i = 1 To 3", "Do", "j = j + 1", "If j >= 2 Then Exit Do", "Loop",
          "If i = 2 Then Exit For", "Next", "DebugLog(Str(i) & \" \" & Str(j))"},
         "2 3\n"},
        {"RecursiveFunction",
         {"Function Fact(n As Int64) As Int64", "If n <= 1 Then Return 1", "Return n * Fact(n - 1)",
          "End Function", "DebugLog(Str(Fact(20)))"},
         "2432902008176640000\n"},
        {"Arrays",
         {"Dim a(2) As Integer", "a(2) = 7", "Redim a(4)", "a(4) = 1", "DebugLog(Str(UBound(a)) & Str(a(2)))",
          "DebugLog(Str(a(5)))"},
         "47\nruntime error at line 5: index out of bounds\n"},
        // ---- limits ----
        {"RunawayLoop",
         {"Dim n As Integer", "While True", "n = n + 1", "Wend"},
         "runtime error at line 1: step budget exhausted\n"},
        {"UnboundedRecursion",
         {"Sub Dive(n As Integer)", "Dive(n + 1)", "End Sub", "Dive(0)"},
         "runtime error at line 1: too many nested calls\n"},
        {"StringDoubling",
         {"Dim s As String = \"x\"", "While True", "s = s & s", "Wend"},
         "runtime error at line 2: string too long\n"},
        {"ArrayTooLarge",
         {"Dim a(999999) As Boolean", "DebugLog(Str(UBound(a)))", "Redim a(1000000)"},
         "999999\nruntime error at line 2: array too large\n"},
        {"CompileError",
         {"Dim x As Integer", "x = \"a\""},
         "--cccc-- Error compiling script \"FILE\"\nLine 00000      :  Dim x As Integer\n"
         "Line 00001 >>>>>:  x = \"a\"\nLine 00001 Error:  Assignment of an incompatible data type.\n"},
    };
    // In IntegerComparisonsJumpBothWays each comparison is made bare and again with "Or False",
    // and both halves around the bar must agree: with i = -1 and j = -2 each half reads #>g. The
    // closing u needs an unsigned comparison, since 0 - 1 as UInt64 is the largest value but would
    // be -1 if taken as signed. Loop variables keep the value that ended the loop: 10, 6, 2 with
    // Step -4 leaves -2.
    return cases;
}

class ScriptOutput : public testing::TestWithParam<Case> {};

// Joins the lines, runs them and compares the whole output, so a missing line end or one extra
// line fails as well.
TEST_P(ScriptOutput, PrintsExactly) {
    const Case& c = GetParam();
    std::string source;
    // The last line gets a line end too. The command drops one at the end of the file, so a script
    // of two lines is listed as two lines and not three.
    for (const std::string& line : c.lines)
        source += line + "\n";
    // Not const, because the text between the first two quotes is replaced below: script
    // "/some/folder/case.ctlscript" becomes script "FILE". This happens to any output holding a
    // quote, so a new case that logs quotes itself would have its text changed too.
    std::string output = RunCtlScript(source);
    // The listing names the file, which lives in a fresh folder.
    if (const auto quote = output.find('"'); quote != std::string::npos)
        output.replace(quote + 1, output.find('"', quote + 1) - quote - 1, "FILE");
    EXPECT_EQ(output, c.output);
}

// The function at the end names each test after its case, as in
// Programs/ScriptOutput.PrintsExactly/Int8, so one program can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Programs, ScriptOutput, testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The language reference's examples: each ```ctlscript block is followed by an ```output block
// with exactly what the script prints.
TEST(ScriptOutput, EveryExampleOfTheLanguageReferencePrintsWhatItSays) {
    std::ifstream file(QUENDAL_DOCS_DIR "/ctlscript.md");
    // Stops here if the reference cannot be opened and prints the folder that was searched.
    ASSERT_TRUE(file) << QUENDAL_DOCS_DIR;
    // Holds every closed block in document order, whatever its language. The pairing below depends
    // on that: a block of another kind between a script and its output makes the example fail.
    std::vector<std::pair<std::string, std::string>> blocks; // fence info, text
    std::string line;
    // Has a value exactly while the loop is inside a block, and collects that block's text.
    std::optional<std::pair<std::string, std::string>> open;
    while (std::getline(file, line)) {
        // Fences alternate between opening and closing. Inside a block, a line that begins with
        // three backticks closes it whatever follows them, so an example cannot contain such a
        // line. A block still open at the end of the file is not added.
        if (line.starts_with("```")) {
            if (open) {
                blocks.push_back(*open);
                open.reset();
            } else {
                // The rest of the fence line is kept exactly and later compared whole, so a
                // trailing space after ctlscript would leave that example out.
                open.emplace(line.substr(3), "");
            }
        } else if (open) {
            // getline removes the line end, so it is put back; the expected text then ends in one,
            // as the program's output does.
            open->second += line + "\n";
        }
    }
    int examples = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Output blocks are passed over here because their script has already read them as the
        // next block.
        if (blocks[i].first != "ctlscript")
            continue;
        // Has to come before blocks[i + 1] is read: a script in the last block has no partner.
        ASSERT_LT(i + 1, blocks.size()) << blocks[i].second;
        ASSERT_EQ(blocks[i + 1].first, "output") << blocks[i].second;
        // EXPECT lets the remaining examples run after a mismatch. The output is compared as it
        // comes, without putting FILE in place of the path.
        EXPECT_EQ(RunCtlScript(blocks[i].second), blocks[i + 1].second) << blocks[i].second;
        ++examples;
    }
    // Without this the test would pass on a document in which no example was recognised.
    EXPECT_GT(examples, 0);
}

} // namespace
