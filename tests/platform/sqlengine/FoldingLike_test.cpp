// The folding LIKE on its own: wildcards, escapes, case and accents, ASCII and beyond.
#include "sqlengine/FoldingLike.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::sqlengine::FoldingLikeMatches;

// Checks the folding LIKE by calling the matcher directly, without a database. A table pairs
// patterns and texts with an escape character and the expected answer, covering wildcards, case,
// accents and escapes. A second test lets two threads fold the same wide range of characters at
// once and expects both to find the text in itself.
TEST(FoldingLike, MatchesLikeSqlIgnoringCaseAndAccents) {
    struct Case {
        const char* pattern;
        const char* text;
        // 0 stands for no escape character.
        char32_t escape;
        bool matches;
    };
    // Folding can change the length: ß becomes ss, so the six letters of straße match STRASSE. ø
    // keeps apart from o, and "%o%" finds Røyksopp only by the plain o in its second half. "_"
    // takes one character and not one byte, as aéc shows. Pieces of a pattern may not overlap:
    // "%aa%aa" needs four letters, so aaa fails. An escaped wildcard is literal: "%\%\_%" needs %
    // directly followed by _, which 50%off_ lacks.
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
        {"%a\\\\b%", "x a\\b y", '\\', true},
        {"%a\\\\b%", "x ab y", '\\', false},
        {"%\\%\\_%", "50%_off", '\\', true},
        {"%\\%\\_%", "50%off_", '\\', false},
        {"it's%", "IT'S ME", 0, true},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(FoldingLikeMatches(entry.pattern, entry.text, entry.escape), entry.matches)
            << entry.pattern << " / " << entry.text;
}

} // namespace

// The folds are worked out a page of code points at a time on first use, by whichever thread
// needs them first: two threads that meet on fresh pages see the same folds.
TEST(FoldingLikeThreads, ThreadsFoldingFreshPagesAgree) {
    std::string text;
    // Stepping by 7 gives 1610 code points spread over the range, which ends below the surrogates
    // and below anything that needs four bytes.
    for (char32_t codePoint = 0x0400; codePoint < 0x3000; codePoint += 7) {
        char bytes[4];
        int length = 0;
        // Encodes by hand as UTF-8: two bytes below 0x800, three from there on. 0x0400 becomes
        // 0xd0 0x80.
        if (codePoint < 0x800) {
            bytes[length++] = char(0xc0 | (codePoint >> 6));
        } else {
            bytes[length++] = char(0xe0 | (codePoint >> 12));
            bytes[length++] = char(0x80 | ((codePoint >> 6) & 0x3f));
        }
        bytes[length++] = char(0x80 | (codePoint & 0x3f));
        text.append(bytes, size_t(length));
    }
    // Elements of char and not bool: vector<bool> packs its bits into shared words, and two
    // threads writing neighbours would race. Both start at 0, so a 1 must come from the thread.
    std::vector<char> results(2);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < results.size(); ++index)
        threads.emplace_back([&, index] { results[index] = FoldingLikeMatches("%" + text + "%", text, 0); });
    // The results may be read only after both joins.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results, std::vector<char>({1, 1}));
    EXPECT_TRUE(FoldingLikeMatches("%ЖЁЛТЫЙ%", "жёлтый", 0)) << "Cyrillic folds case";
}
