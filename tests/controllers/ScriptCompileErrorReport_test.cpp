/*
 * Covers the listing that is logged for a script that fails to compile: a heading, then each
 * source line with its number, and below a marked line the message for its error number. Most
 * tests pass a hand-made map from line to error number to Listing, which logs under a console
 * capture and returns the texts, while others take the map from the real compiler through
 * ErrorLines. Lines count from zero and end at a carriage return alone.
 */
#include "controllers/ScriptCompileErrorReport.h"

#include "core/ConsoleCapture.h"
#include "script/Compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::script;

// The listing's texts, without the log's interval prefix.
QStringList Listing(const QString& scriptName, std::string_view source,
                    const std::map<int, int>& errorLines) {
    ConsoleCapture console;
    ModDJControllers::LogScriptCompileErrors(scriptName, source, errorLines);
    QStringList texts;
    // Cuts at the first colon and space, where the prefix ends. Later ones belong to the listing
    // and stay.
    for (const QString& line : console.Lines())
        texts.append(line.mid(line.indexOf(QStringLiteral(": ")) + 2));
    return texts;
}

// Compiles and records the compile-error events as the script object keeps them: the last
// error reported on a line replaces an earlier one.
std::map<int, int> ErrorLines(std::string_view source, const ContextBindings& context) {
    std::map<int, int> lines;
    // The message text is dropped, because the report finds its own from the number.
    Compile(source, context, [&](int line, int number, std::string_view) { lines[line] = number; });
    return lines;
}

TEST(ScriptCompileErrorReport, ListsEveryLineAndMarksTheReportedOnes) {
    const QStringList listing = Listing(QStringLiteral("SetPlayLight"),
                                        "Dim x As Integer\r    If x Then\r  x = 1  \rEnd If", {{1, 2}});
    const QStringList expected = {
        QStringLiteral("--cccc-- Error compiling script \"SetPlayLight\""),
        QStringLiteral("Line 00000      :  Dim x As Integer"),
        QStringLiteral("Line 00001 >>>>>:  If x Then"),
        QStringLiteral("Line 00001 Error:  Type mismatch."),
        QStringLiteral("Line 00002      :  x = 1"),
        QStringLiteral("Line 00003      :  End If"),
    };
    EXPECT_EQ(listing, expected);
}

TEST(ScriptCompileErrorReport, MessagesByNumber) {
    // The last three rows lie beyond both ends of the known numbers, so the lookup has to hold for
    // zero, negative and too large values.
    const std::pair<int, const char*> rows[] = {
        {1, "Syntax does not make sense."},
        {5, "The parser's internal stack has overflowed."},
        {34, "Can't return a value from a Sub."},
        {36, "Obsolete."},
        {37, "Obsolete."},
        {38, "Obsolete."},
        {39, "Obsolete."},
        {42, "Can't use 'Super' keyword in a class that has no parent."},
        {43, "Unknown error"},
        {0, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [number, message] : rows) {
        const QStringList listing = Listing(QStringLiteral("S"), "x", {{0, number}});
        // Heading, source line and message. The check must stop the test on failure, as the third
        // entry is read next.
        ASSERT_EQ(listing.size(), 3) << number;
        EXPECT_EQ(listing[2], QStringLiteral("Line 00000 Error:  ") + QString::fromUtf8(message)) << number;
    }
}

TEST(ScriptCompileErrorReport, LinesOutsideTheSourceAreNotListed) {
    const QStringList listing = Listing(QStringLiteral("S"), "a\rb", {{-1, 1}, {2, 1}});
    EXPECT_EQ(listing,
              (QStringList{QStringLiteral("--cccc-- Error compiling script \"S\""),
                           QStringLiteral("Line 00000      :  a"), QStringLiteral("Line 00001      :  b")}));
}

TEST(ScriptCompileErrorReport, ATrailingCarriageReturnListsAnEmptyLastLine) {
    // Three carriage returns make four lines, the last one empty, and the heading brings the count
    // to five.
    const QStringList listing = Listing(QStringLiteral("S"), "a\rb\rc\r", {});
    ASSERT_EQ(listing.size(), 5);
    EXPECT_EQ(listing[4], QStringLiteral("Line 00003      :  "));
}

TEST(ScriptCompileErrorReport, IndentationIsNotShown) {
    // Spaces and tabs are trimmed at both ends, so the two listings must be equal, error message
    // included.
    const QStringList indented = Listing(QStringLiteral("S"), " \t  DebugLog \"x\"\t ", {{0, 9}});
    const QStringList plain = Listing(QStringLiteral("S"), "DebugLog \"x\"", {{0, 9}});
    EXPECT_EQ(indented, plain);
}

TEST(ScriptCompileErrorReport, LineNumbersPastFiveDigitsShowAllTheirDigits) {
    // 100001 carriage returns and a final x make 100002 lines, numbered 0 to 100001. Five digits
    // are a minimum width, so longer numbers are neither cut nor padded.
    std::string source(100001, '\r');
    source += "x";
    const QStringList listing = Listing(QStringLiteral("S"), source, {{100000, 11}});
    ASSERT_EQ(listing.size(), 1 + 100002 + 1);
    EXPECT_EQ(listing[100000], QStringLiteral("Line 99999      :  "));
    EXPECT_EQ(listing[100001], QStringLiteral("Line 100000 >>>>>:  "));
    EXPECT_EQ(listing[100002], QStringLiteral("Line 100000 Error:  Undefined identifier."));
    EXPECT_EQ(listing[100003], QStringLiteral("Line 100001      :  x"));
}

TEST(ScriptCompileErrorReport, ABodyWithLineFeedsAloneIsOneLine) {
    const std::string body = "Dim x As Integer\nx = \"a\"\nx = 2";
    const ContextBindings context;
    const std::map<int, int> errors = ErrorLines(body, context);
    EXPECT_EQ(errors, (std::map<int, int>{{0, 10}}));
    const QStringList listing = Listing(QStringLiteral("S"), body, errors);
    ASSERT_EQ(listing.size(), 3);
    EXPECT_EQ(listing[1], QStringLiteral("Line 00000 >>>>>:  ") + QString::fromUtf8(body.c_str()));
}

TEST(ScriptCompileErrorReport, TheLaterOfTwoErrorsOnALineWins) {
    ContextBindings context;
    const std::string source = "Dim ok As Integer\rDim s As String = \"a\" * \"b\" + Undeclared";
    const std::map<int, int> errors = ErrorLines(source, context);
    ASSERT_EQ(errors.size(), 1u);
    const QStringList listing = Listing(QStringLiteral("S"), source, errors);
    EXPECT_EQ(listing.last(), QStringLiteral("Line 00001 Error:  Undefined identifier."));
}

// The program composes each script from the controller's generic code, a parameter prelude,
// class fragments and the bundle's body, joined with carriage returns; an error in the body is
// marked on the body's own line of the composed source.
TEST(ScriptCompileErrorReport, AnErrorInAComposedSourceIsMarkedWhereItStands) {
    ContextBindings context;
    const Type text = Scalar(TypeKind::String);
    // The compiler has to know the operations that the source calls, or they would be reported as
    // errors of their own.
    context.AddOperation("GetIntegerParameterValue", {text, text}, Scalar(TypeKind::Int32));
    context.AddOperation("CDPlayer_PlayCDPlayer", {Scalar(TypeKind::Int32)});
    const std::string generic = "Function DeckOf(inPlayer As Integer) As Integer\r"
                                "Return inPlayer\r"
                                "End Function\r";
    const std::string prelude = "Dim inPlayer as Integer\r"
                                "inPlayer = GetIntegerParameterValue(\"PlayButton\", \"inPlayer\")\r";
    const std::string body = "// start the deck\n"
                             "CDPlayer_PlayCDPlayer DeckOf(inPlayer)\r"
                             "CDPlayer_PlayCDPlayer DeckOf(inPlayer, 2)";
    const std::string source = generic + prelude + "\r\r" + body + "\r\r\r";
    const std::map<int, int> errors = ErrorLines(source, context);
    ASSERT_EQ(errors, (std::map<int, int>{{8, 6}}));
    const QStringList listing = Listing(QStringLiteral("PlayButton"), source, errors);
    EXPECT_EQ(listing[9], QStringLiteral("Line 00008 >>>>>:  CDPlayer_PlayCDPlayer DeckOf(inPlayer, 2)"));
    EXPECT_EQ(listing[10], QStringLiteral("Line 00008 Error:  Too many parameters for this function."));
    EXPECT_EQ(listing[8],
              QStringLiteral("Line 00007      :  // start the deck\nCDPlayer_PlayCDPlayer DeckOf(inPlayer)"));
}

} // namespace
