#include "sqlengine/FoldingLike.h"

#include "sqlengine/SqliteHandles.h"
#include "sqlengine/TextFolding.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::sqlengine {

namespace {

// A pattern character that matches any one character: no code point or byte of text has it.
constexpr char32_t kAnyOne = 0x110000;
constexpr char kAnyOneByte = char(0x80); // ASCII text holds no such byte

// The pattern split at every `%`: the first piece must stand at the start of the text, the
// last at its end, the others anywhere in order between them. Matching each middle piece at
// its first place is enough: a later place never leaves more room for the rest.
template <typename Char>
struct Pieces {
    std::vector<std::basic_string<Char>> pieces;
    static constexpr Char kWildcard = std::is_same_v<Char, char> ? kAnyOneByte : Char(kAnyOne);

    static bool At(const Char* text, size_t position, const std::basic_string<Char>& piece) {
        for (size_t index = 0; index < piece.size(); ++index) {
            const Char wanted = piece[index];
            if (wanted != kWildcard && wanted != text[position + index])
                return false;
        }
        return true;
    }

    bool Matches(const Char* text, size_t length) const {
        const std::basic_string<Char>& first = pieces.front();
        if (pieces.size() == 1)
            return length == first.size() && At(text, 0, first);
        if (length < first.size() || !At(text, 0, first))
            return false;
        size_t position = first.size();
        for (size_t index = 1; index + 1 < pieces.size(); ++index) {
            const std::basic_string<Char>& piece = pieces[index];
            bool found = false;
            for (; position + piece.size() <= length; ++position) {
                if (At(text, position, piece)) {
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
            position += piece.size();
        }
        const std::basic_string<Char>& last = pieces.back();
        return length - position >= last.size() && At(text, length - last.size(), last);
    }
};

struct CompiledPattern {
    std::string source;
    char32_t escape = 0;
    Pieces<char32_t> folded;
    bool ascii = true; // every literal is ASCII: `bytes` holds the same pieces
    Pieces<char> bytes;
};

CompiledPattern* Compile(std::string_view pattern, char32_t escape) {
    auto* compiled = new CompiledPattern;
    compiled->source.assign(pattern);
    compiled->escape = escape;
    compiled->folded.pieces.emplace_back();
    for (size_t position = 0; position < pattern.size();) {
        char32_t codePoint = NextCodePoint(pattern, position);
        std::u32string& piece = compiled->folded.pieces.back();
        if (escape && codePoint == escape && position < pattern.size()) {
            AppendFolded(NextCodePoint(pattern, position), piece);
        } else if (codePoint == '%') {
            compiled->folded.pieces.emplace_back();
        } else if (codePoint == '_') {
            piece += kAnyOne;
        } else {
            AppendFolded(codePoint, piece);
        }
    }
    for (const std::u32string& piece : compiled->folded.pieces) {
        std::string bytes;
        for (char32_t codePoint : piece) {
            if (codePoint == kAnyOne) {
                bytes += kAnyOneByte;
            } else if (codePoint < 0x80) {
                bytes += char(codePoint);
            } else {
                compiled->ascii = false;
            }
        }
        compiled->bytes.pieces.push_back(std::move(bytes));
    }
    return compiled;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

bool Matches(const CompiledPattern& pattern, std::string_view text) {
    thread_local std::string lowered;
    thread_local std::u32string folded;
    if (IsAscii(text)) {
        if (pattern.ascii) {
            lowered.assign(text);
            for (char& c : lowered)
                c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
            return pattern.bytes.Matches(lowered.data(), lowered.size());
        }
        // A literal beyond ASCII folds to itself only in text that has one.
        return false;
    }
    folded.clear();
    AppendFoldedText(text, folded);
    return pattern.folded.Matches(folded.data(), folded.size());
}

void DeleteCompiled(void* compiled) {
    delete static_cast<CompiledPattern*>(compiled);
}

std::string_view TextOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// like(pattern, text) and like(pattern, text, escape), as SQLite calls them for
// `text LIKE pattern [ESCAPE escape]`.
void Like(sqlite3_context* context, int argumentCount, sqlite3_value** arguments) {
    for (int index = 0; index < argumentCount; ++index) {
        if (sqlite3_value_type(arguments[index]) == SQLITE_NULL)
            return; // NULL, as SQL has it
    }
    char32_t escape = 0;
    if (argumentCount == 3) {
        const std::string_view escapeText = TextOf(arguments[2]);
        size_t position = 0;
        escape = escapeText.empty() ? 0 : NextCodePoint(escapeText, position);
        if (escapeText.empty() || position != escapeText.size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const std::string_view pattern = TextOf(arguments[0]);
    if (pattern.size() >
        size_t(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    auto* kept = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 0));
    const bool reuse = kept && kept->escape == escape && kept->source == pattern;
    CompiledPattern* compiled = reuse ? kept : Compile(pattern, escape);
    sqlite3_result_int(context, Matches(*compiled, TextOf(arguments[1])) ? 1 : 0);
    // Handed over last: SQLite may free it at once.
    if (!reuse)
        sqlite3_set_auxdata(context, 0, compiled, DeleteCompiled);
}

} // namespace

void RegisterFoldingLike(sqlite3* connection) {
    for (int argumentCount : {2, 3}) {
        const int status =
            sqlite3_create_function(connection, "like", argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                    nullptr, Like, nullptr, nullptr);
        if (status != SQLITE_OK)
            RaiseFrom(connection, status);
    }
}

bool FoldingLikeMatches(std::string_view pattern, std::string_view text, char32_t escape) {
    const std::unique_ptr<CompiledPattern> compiled(Compile(pattern, escape));
    return Matches(*compiled, text);
}

} // namespace platform::sqlengine
