// The machine at the ends of its ranges: For loops that reach the first or last value of their
// counter's type, and the string built-ins given any Int64 count or position.
#include "ScriptTestContext.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::script;
using scripttest::Lines;
using scripttest::TestHost;

// What the script logs, then "error: <kind>" when a run-time error ended it.
std::string Output(const std::string& source) {
    std::string output;
    TestHost host([&output](const std::string& text) { output += text + "\n"; });
    Script script;
    script.Source = source;
    script.Context = &scripttest::TestContext();
    script.Host = &host;
    script.RuntimeErrorEvent = [&output](int, const RuntimeError& error) {
        output += "error: " + RuntimeErrorText(error) + "\n";
    };
    EXPECT_TRUE(script.Precompile()) << source;
    script.Run();
    return output;
}

struct ForCase {
    const char* type;
    const char* start;
    const char* end;
    const char* step;  // "" for none
    bool variableStep; // the step held in an Int64 variable, its sign known only when run
    const char* turns; // the number of turns and the counter's value in the last one
};

// Each type's first and last value, up and down, by 1 and by more, a step whose sum passes
// the type's range, and ranges that run no turn.
const ForCase kForCases[] = {
    {"Int8", "125", "127", "", false, "3 127"},
    {"Int8", "-126", "-128", "-1", false, "3 -128"},
    {"Int8", "-126", "-128", "-1", true, "3 -128"},
    {"Int8", "120", "127", "3", false, "3 126"},
    {"Int8", "-128", "127", "127", false, "3 126"},
    {"Int8", "0", "127", "100", true, "2 100"},
    {"Int8", "127", "-128", "-100", false, "3 -73"},
    {"UInt8", "250", "255", "", false, "6 255"},
    {"UInt8", "3", "0", "-1", false, "4 0"},
    {"UInt8", "3", "0", "-1", true, "4 0"},
    {"UInt8", "255", "0", "-128", true, "2 127"},
    {"UInt8", "0", "255", "200", false, "2 200"},
    {"UInt8", "5", "1", "", false, "0 0"},
    {"UInt8", "1", "5", "-1", true, "0 0"},
    {"Int16", "32765", "32767", "", false, "3 32767"},
    {"Int16", "-32766", "-32768", "-1", false, "3 -32768"},
    {"Int16", "32767", "-32768", "-30000", true, "3 -27233"},
    {"UInt16", "65533", "65535", "", false, "3 65535"},
    {"UInt16", "2", "0", "-1", true, "3 0"},
    {"Integer", "2147483645", "2147483647", "", false, "3 2147483647"},
    {"Integer", "-2147483646", "-2147483648", "-1", false, "3 -2147483648"},
    {"Integer", "0", "2147483647", "2000000000", true, "2 2000000000"},
    {"UInt32", "4294967294", "4294967295", "", false, "2 4294967295"},
    {"UInt32", "1", "0", "-1", false, "2 0"},
    {"UInt32", "0", "4294967295", "3000000000", true, "2 3000000000"},
    {"Int64", "9223372036854775805", "9223372036854775807", "", false, "3 9223372036854775807"},
    {"Int64", "&h8000000000000002", "&h8000000000000000", "-1", false, "3 -9223372036854775808"},
    {"Int64", "0", "9223372036854775807", "9223372036854775807", false, "2 9223372036854775807"},
    {"Int64", "9223372036854775807", "&h8000000000000000", "&h8000000000000000", true, "2 -1"},
    {"UInt64", "&hFFFFFFFFFFFFFFFD", "&hFFFFFFFFFFFFFFFF", "", false, "3 18446744073709551615"},
    {"UInt64", "2", "0", "-1", false, "3 0"},
    {"UInt64", "2", "0", "-1", true, "3 0"},
    {"UInt64", "0", "&hFFFFFFFFFFFFFFFF", "9223372036854775807", true, "3 18446744073709551614"},
    {"UInt64", "&hFFFFFFFFFFFFFFFF", "0", "&h8000000000000000", false, "2 9223372036854775807"},
    {"Double", "0", "1", "0.25", false, "5 1"},
    {"Single", "1", "0", "-0.5", true, "3 0"},
};

std::string ForSource(const ForCase& c) {
    const std::string type = c.type;
    const bool integer = type != "Double" && type != "Single";
    std::string header = std::string("For counter = ") + c.start + " To " + c.end;
    if (*c.step != '\0')
        header += std::string(" Step ") + (c.variableStep ? "stride" : c.step);
    return Lines({"Dim counter, last As " + type, "Dim turns As Int64",
                  "Dim stride As " + std::string(integer ? "Int64" : type) + " = " + c.step, header,
                  "turns = turns + 1", "last = counter", "Next", "DebugLog(Str(turns) & \" \" & Str(last))"});
}

TEST(ScriptEdges, ForCountsExactlyToTheEndsOfEveryType) {
    for (const ForCase& c : kForCases) {
        std::string source = ForSource(c);
        if (*c.step == '\0') // no stride to declare
            source.replace(source.find(" = \r"), 3, "");
        EXPECT_EQ(Output(source), std::string(c.turns) + "\n") << source;
    }
}

TEST(ScriptEdges, ForCounterOfFileLevelAndSubAlike) {
    // The counter a global inside a Sub, and a local of the Sub: both end at the last value.
    EXPECT_EQ(Output(Lines({"Dim g As UInt8", "Sub Count()", "Dim n, l As UInt8", "For g = 254 To 255",
                            "n = n + 1", "Next", "For l = 1 To 0 Step -1", "n = n + 1", "Next",
                            "DebugLog(Str(n) & \" \" & Str(g) & \" \" & Str(l))", "End Sub", "Count()"})),
              "4 0 255\n");
}

TEST(ScriptEdges, StringBuiltinsTakeAnyInt64) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mid(\"abc\", &h8000000000000000)", "abc"},
        {"Mid(\"abc\", -5)", "abc"},
        {"Mid(\"abc\", 0)", "abc"},
        {"Mid(\"abc\", &h7FFFFFFFFFFFFFFF)", ""},
        {"Mid(\"abc\", 2, &h7FFFFFFFFFFFFFFF)", "bc"},
        {"Mid(\"abc\", 2, &h8000000000000000)", ""},
        {"Mid(\"abc\", &h8000000000000000, 2)", "ab"},
        {"Mid(\"abc\", 4, 1)", ""},
        {"Left(\"abc\", &h8000000000000000)", ""},
        {"Left(\"abc\", &h7FFFFFFFFFFFFFFF)", "abc"},
        {"Right(\"abc\", &h8000000000000000)", ""},
        {"Right(\"abc\", &h7FFFFFFFFFFFFFFF)", "abc"},
        {"Right(\"abc\", 2)", "bc"},
        {"Chr(&h8000000000000041)", "A"},
        {"Str(Asc(\"\"))", "-1"},
        {"Str(Abs(&h8000000000000000))", "-9223372036854775808"},
        {"Str(-(&h8000000000000000))", "-9223372036854775808"},
        {"Str(&h8000000000000000 \\ -1)", "-9223372036854775808"},
        {"Str(&h8000000000000000 Mod -1)", "0"},
        {"Str(CDbl(&h7FFFFFFFFFFFFFFF))", "9223372036854775808"}, // the nearest Double
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Output(std::string("DebugLog(") + expression + ")"), std::string(expected) + "\n")
            << expression;
}

} // namespace
