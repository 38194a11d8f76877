#pragma once
// Text as the library search compares it: decomposed (NFD), combining marks dropped, case
// folded, so that "Beyoncé", "BEYONCE" and "beyonce" read alike. Folding works code point
// by code point (each one's fold is worked out with ICU once and kept), which gives the
// same result as folding the whole text for everything but the order of combining marks,
// and those are dropped.
#include <string>
#include <string_view>

namespace platform::sqlengine {

// Appends the fold of one code point (none, one or a few code points).
void AppendFolded(char32_t codePoint, std::u32string& folded);
// The fold of UTF-8 text, appended; malformed bytes read as U+FFFD.
void AppendFoldedText(std::string_view utf8, std::u32string& folded);
// The next code point of UTF-8 text at `position`, which moves past it.
char32_t NextCodePoint(std::string_view utf8, size_t& position);

} // namespace platform::sqlengine
