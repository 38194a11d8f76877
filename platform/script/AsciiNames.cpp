/*
 * Folds names byte by byte, independent of the locale, with one rule for both comparison and
 * lookup keys, so the two agree on which names are equal.
 */
#include "script/AsciiNames.h"

namespace platform::script {

namespace {

// 'Q' (81) becomes 'q' (81 - 65 + 97 = 113).
char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i]))
            return false;
    return true;
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = Folded(c);
    return folded;
}

} // namespace platform::script
