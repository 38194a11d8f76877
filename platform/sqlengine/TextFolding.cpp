/*
 * Turns text into a form for comparison in which case and accents do not count. AppendFoldedText
 * reads UTF-8 one code point at a time and hands each to AppendFolded, which lowers ASCII
 * directly, looks up the rest of the Basic Multilingual Plane in pages filled on demand, and
 * computes anything higher on the spot. The pages are shared by all threads and read without a
 * lock; once published, a page is neither changed nor freed.
 */
#include "sqlengine/TextFolding.h"

#include <array>
#include <atomic>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::sqlengine {

namespace {

constexpr int kMaxFold = 4; // a full case fold is at most three code points

// A length of 0 is a valid fold: a combining mark on its own leaves nothing.
struct Fold {
    uint8_t length = 0;
    std::array<char32_t, kMaxFold> codePoints{};
};

// NFD of UTF-16 text with its non-spacing marks left out.
void AppendWithoutMarks(const UChar* text, int32_t length, std::u16string& out) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    UChar decomposed[64];
    const int32_t decomposedLength = unorm2_normalize(nfd, text, length, decomposed, 64, &status);
    // When ICU reports an error, the text is passed on as it came, marks included, rather than
    // lost.
    if (U_FAILURE(status)) {
        out.append(reinterpret_cast<const char16_t*>(text), size_t(length));
        return;
    }
    // U16_NEXT moves the index itself, by two units for a surrogate pair.
    for (int32_t index = 0; index < decomposedLength;) {
        UChar32 codePoint;
        U16_NEXT(decomposed, index, decomposedLength, codePoint);
        if (u_charType(codePoint) == U_NON_SPACING_MARK)
            continue;
        UChar units[2];
        int32_t unitCount = 0;
        U16_APPEND_UNSAFE(units, unitCount, codePoint);
        out.append(reinterpret_cast<const char16_t*>(units), size_t(unitCount));
    }
}

// Strips marks, folds case, then strips marks again. U+00C9 decomposes to E and U+0301, loses the
// mark and folds to e; U+00DF folds to two code points, ss.
Fold ComputeFold(char32_t codePoint) {
    UChar units[2];
    int32_t unitCount = 0;
    U16_APPEND_UNSAFE(units, unitCount, UChar32(codePoint));
    std::u16string bare;
    AppendWithoutMarks(units, unitCount, bare);
    UChar folded[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t foldedLength = u_strFoldCase(folded, 32, reinterpret_cast<const UChar*>(bare.data()),
                                               int32_t(bare.size()), U_FOLD_CASE_DEFAULT, &status);
    // Folding may bring marks back (U+0130 folds to i and a dot above).
    std::u16string result;
    if (U_SUCCESS(status))
        AppendWithoutMarks(folded, foldedLength, result);
    Fold fold;
    for (int32_t index = 0; index < int32_t(result.size()) && fold.length < kMaxFold;) {
        UChar32 next;
        U16_NEXT(result.data(), index, int32_t(result.size()), next);
        fold.codePoints[fold.length++] = char32_t(next);
    }
    return fold;
}

// The folds of the Basic Multilingual Plane, worked out a page of 256 at a time on first use.
// Pages are published atomically: two threads may both work one out, one of them is kept.
using Page = std::array<Fold, 256>;
// The high byte picks the page and the low byte the entry: U+0416 is entry 0x16 of page 4.
std::array<std::atomic<const Page*>, 256> pages{};

const Fold& BmpFold(char32_t codePoint) {
    std::atomic<const Page*>& slot = pages[codePoint >> 8];
    const Page* page = slot.load(std::memory_order_acquire);
    if (!page) {
        auto* made = new Page;
        const char32_t first = codePoint & ~char32_t(0xff);
        for (char32_t offset = 0; offset < 256; ++offset)
            (*made)[offset] = ComputeFold(first + offset);
        // If another thread published first, the exchange fails and stores that thread's page in
        // expected, which is then used in place of the one made here. The release half of the
        // exchange makes the filled entries visible to the acquire load above.
        const Page* expected = nullptr;
        if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
            page = made; // kept for the run
        } else {
            delete made;
            page = expected;
        }
    }
    return (*page)[codePoint & 0xff];
}

} // namespace

void AppendFolded(char32_t codePoint, std::u32string& folded) {
    // ASCII letters carry no marks, so they need neither ICU nor a page: A, 65, becomes a, 97.
    if (codePoint < 0x80) {
        folded += (codePoint >= 'A' && codePoint <= 'Z') ? codePoint + 32 : codePoint;
        return;
    }
    if (codePoint <= 0xffff) {
        const Fold& fold = BmpFold(codePoint);
        folded.append(fold.codePoints.data(), fold.length);
        return;
    }
    const Fold fold = ComputeFold(codePoint);
    folded.append(fold.codePoints.data(), fold.length);
}

// The position must lie before the end of the text. For the bytes C3 A9 at 0 it returns U+00E9 and
// moves the position to 2. Malformed input also moves it on by at least one byte, so the loop in
// AppendFoldedText ends.
char32_t NextCodePoint(std::string_view utf8, size_t& position) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t index = int32_t(position);
    UChar32 codePoint;
    U8_NEXT(bytes, index, int32_t(utf8.size()), codePoint);
    position = size_t(index);
    // U8_NEXT reports malformed bytes as a negative value.
    return codePoint < 0 ? U'\uFFFD' : char32_t(codePoint);
}

void AppendFoldedText(std::string_view utf8, std::u32string& folded) {
    for (size_t position = 0; position < utf8.size();)
        AppendFolded(NextCodePoint(utf8, position), folded);
}

} // namespace platform::sqlengine
