/*
 * Checks the parser that turns a declaration text such as "SetBass(inAmount as Single) as Integer"
 * into a name, a list of parameter types and a result type. Well-formed texts are compared part by
 * part, and malformed ones must give kStatusBadDefinition with a message that quotes the text.
 */
#include "plugin/Declaration.h"
#include "plugin/PluginABI.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::plugin;

// Keywords and type names are accepted in any case, extra spaces are allowed and ByVal is skipped.
// Parameter names do not appear in the result; their types do, in order. A declaration without a
// result has result type 0.
TEST(Declaration, ReadsNameParameterTypesAndResult) {
    struct Case {
        const char* text;
        const char* name;
        std::vector<int32_t> parameters;
        int32_t result;
    };
    for (const Case& c : std::vector<Case>{
             {"RunThread() as Integer", "RunThread", {}, kQuendalTypeInteger},
             {"FirstSoundTrackIsAProtectedAAC() as Boolean",
              "FirstSoundTrackIsAProtectedAAC",
              {},
              kQuendalTypeBoolean},
             {"SetBass(inAmount as Single) as Integer", "SetBass", {kQuendalTypeSingle}, kQuendalTypeInteger},
             {"Initialise()", "Initialise", {}, 0},
             {"Mix(ByVal a As DOUBLE,b as int64 , c as String)  AS boolean",
              "Mix",
              {kQuendalTypeDouble, kQuendalTypeInt64, kQuendalTypeString},
              kQuendalTypeBoolean},
         }) {
        auto parsed = ParseDeclaration(c.text);
        // Must stop the test on failure, since value() below is there just for a parsed text.
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.status().message;
        EXPECT_EQ(parsed.value().name, c.name);
        EXPECT_EQ(parsed.value().parameterTypes, c.parameters) << c.text;
        EXPECT_EQ(parsed.value().resultType, c.result) << c.text;
    }
}

// Each text breaks one rule, such as an unclosed parenthesis, a trailing comma, a name that starts
// with a digit, an unknown type, or words after the result type.
TEST(Declaration, RefusesMalformedTexts) {
    for (const char* text :
         {"", "RunThread", "RunThread( as Integer", "RunThread() Integer", "RunThread() as Long",
          "Run Thread() as Integer", "(a as Integer)", "Set(a as Single,) as Integer", "Set(a Single)",
          "Set(a as Single b as Single)", "Set(1a as Single)", "Set(a as Single) as Integer extra"}) {
        auto parsed = ParseDeclaration(text);
        EXPECT_EQ(parsed.status().code, kStatusBadDefinition) << text;
        EXPECT_NE(parsed.status().message.find(text), std::string::npos) << parsed.status().message;
    }
}
