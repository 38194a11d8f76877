// The folding LIKE on its own: wildcards, escapes, case and accents, ASCII and beyond.
#include "sqlengine/FoldingLike.h"

#include <gtest/gtest.h>

namespace {

using platform::sqlengine::FoldingLikeMatches;

TEST(FoldingLike, MatchesLikeSqlIgnoringCaseAndAccents) {
    struct Case {
        const char* pattern;
        const char* text;
        char32_t escape;
        bool matches;
    };
    const Case cases[] = {
        {"%beyonce%", "Halo by Beyoncé", 0, true},
        {"%BEYONCÉ%", "beyonce", 0, true},
        {"%beyonce%", "Beyonce\xcc\x81 (decomposed)", 0, true},
        {"straße", "STRASSE", 0, true},
        {"%ø%", "Røyksopp", 0, true},
        {"%o%", "Røyksopp", 0, true},
        {"%ø%", "Royksopp", 0, false},
        {"%東京%", "Live in 東京", 0, true},
        {"abc", "abcd", 0, false},
        {"abc%", "abcd", 0, true},
        {"%bcd", "abcd", 0, true},
        {"%bc", "abcd", 0, false},
        {"a_c", "abc", 0, true},
        {"a_c", "aéc", 0, true},
        {"a_c", "ac", 0, false},
        {"%a%b%c%", "xxaxxbxxcxx", 0, true},
        {"%a%b%c%", "xxcxxbxxaxx", 0, false},
        {"%aa%aa", "aaa", 0, false},
        {"%", "", 0, true},
        {"", "", 0, true},
        {"", "a", 0, false},
        {"%100\\%%", "100% sure", '\\', true},
        {"%100\\%%", "1000 ways", '\\', false},
        {"a\\_c", "abc", '\\', false},
        {"a\\_c", "a_c", '\\', true},
        {"it's%", "IT'S ME", 0, true},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(FoldingLikeMatches(entry.pattern, entry.text, entry.escape), entry.matches)
            << entry.pattern << " / " << entry.text;
}

} // namespace
