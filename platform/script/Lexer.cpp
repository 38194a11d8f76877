/*
 * Turns the script's bytes into a flat token list in one pass from left to right. Tokenize makes
 * one Lexer and calls its Run, which calls Next until the position reaches the end; Next picks a
 * reader by the first byte, and that reader adds its tokens and moves the position past what it
 * took. The readers share the position, the line counter and the token list. Text that cannot be
 * read becomes an Invalid token, after which reading goes on.
 */
#include "script/Lexer.h"

#include "script/AsciiNames.h"

#include <array>
#include <charconv>
#include <limits>

namespace platform::script {

namespace {

struct KeywordRow {
    std::string_view name;
    Keyword keyword;
};

// Names are in lower case and matched without regard to case by a linear scan, so their order does
// not affect the result. The size has to equal the number of rows: a larger one would add rows
// with an empty name.
constexpr std::array<KeywordRow, 34> kKeywords{{
    {"and", Keyword::And},       {"as", Keyword::As},
    {"call", Keyword::Call},     {"case", Keyword::Case},
    {"const", Keyword::Const},   {"dim", Keyword::Dim},
    {"do", Keyword::Do},         {"else", Keyword::Else},
    {"elseif", Keyword::ElseIf}, {"end", Keyword::End},
    {"exit", Keyword::Exit},     {"false", Keyword::False},
    {"for", Keyword::For},       {"function", Keyword::Function},
    {"if", Keyword::If},         {"is", Keyword::Is},
    {"loop", Keyword::Loop},     {"mod", Keyword::Mod},
    {"next", Keyword::Next},     {"nil", Keyword::Nil},
    {"not", Keyword::Not},       {"or", Keyword::Or},
    {"redim", Keyword::Redim},   {"return", Keyword::Return},
    {"select", Keyword::Select}, {"step", Keyword::Step},
    {"sub", Keyword::Sub},       {"then", Keyword::Then},
    {"to", Keyword::To},         {"true", Keyword::True},
    {"until", Keyword::Until},   {"wend", Keyword::Wend},
    {"while", Keyword::While},   {"xor", Keyword::Xor},
}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters and the underscore only: outside strings and comments, a byte above 127 ends up as
// an Invalid token in Punctuation.
bool IsIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || IsDigit(c);
}

// Gives -1 for another character; Hex relies on that to find where the digits end, also at the end
// of the source, where At gives a zero byte.
int HexDigit(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Lexer {
public:
    explicit Lexer(std::string_view source) : source_(source) {}

    // Can be called once per Lexer, since the token list is moved out at the end.
    std::vector<Token> Run() {
        // Ends because each path through Next moves the position by at least one byte.
        while (pos_ < source_.size())
            Next();
        Token end;
        end.kind = TokenKind::EndOfSource;
        end.line = line_;
        tokens_.push_back(end);
        return std::move(tokens_);
    }

private:
    // Reads a zero byte past the end, so that the readers can look ahead without checking the
    // size.
    char At(size_t pos) const { return pos < source_.size() ? source_[pos] : '\0'; }
    // Tests the size, not the zero byte from At, so that a zero byte inside a string or comment
    // does not end it.
    bool AtLineEnd(size_t pos) const { return pos >= source_.size() || At(pos) == '\r' || At(pos) == '\n'; }

    // The reference holds until the next Add, which may move the list.
    Token& Add(TokenKind kind) {
        Token token;
        token.kind = kind;
        token.line = line_;
        tokens_.push_back(std::move(token));
        return tokens_.back();
    }

    void AddOperator(Operator op, size_t length) {
        Add(TokenKind::Operator).op = op;
        pos_ += length;
    }

    // The order of the tests matters: // has to be seen before / becomes a division, and &h before
    // & becomes an operator.
    void Next() {
        char c = source_[pos_];
        if (c == ' ' || c == '\t') {
            ++pos_;
        } else if (c == '\r' || c == '\n') {
            LineEnd();
        } else if (c == '\'' || (c == '/' && At(pos_ + 1) == '/')) {
            // Stops before the line end, so that LineEnd still ends the statement the comment
            // follows.
            while (!AtLineEnd(pos_))
                ++pos_;
        } else if (IsIdentifierStart(c)) {
            Word();
        } else if (IsDigit(c)) {
            Number();
        } else if (c == '&' && (At(pos_ + 1) == 'h' || At(pos_ + 1) == 'H')) {
            Hex();
        } else if (c == '"') {
            String();
        } else {
            Punctuation(c);
        }
    }

    void LineEnd() {
        // One statement end for CR, LF or CR LF; only the CR starts a new listed line.
        bool lineFeedAfterReturn = source_[pos_] == '\n' && pos_ > 0 && source_[pos_ - 1] == '\r';
        if (!lineFeedAfterReturn)
            Add(TokenKind::EndOfStatement);
        if (source_[pos_] == '\r')
            ++line_;
        ++pos_;
    }

    void Word() {
        size_t start = pos_;
        while (pos_ < source_.size() && IsIdentifierPart(source_[pos_]))
            ++pos_;
        std::string_view word = source_.substr(start, pos_ - start);
        for (const KeywordRow& row : kKeywords) {
            if (EqualsIgnoringCase(row.name, word)) {
                Add(TokenKind::Keyword).keyword = row.keyword;
                return;
            }
        }
        Add(TokenKind::Identifier).text = std::string(word);
    }

    void Number() {
        size_t start = pos_;
        while (IsDigit(At(pos_)))
            ++pos_;
        bool real = false;
        // A point belongs to the number only with a digit after it: 1.5 is one Real, while 1.x
        // gives the Integer 1 and leaves the point.
        if (At(pos_) == '.' && IsDigit(At(pos_ + 1))) {
            real = true;
            ++pos_;
            while (IsDigit(At(pos_)))
                ++pos_;
        }
        if (At(pos_) == 'e' || At(pos_) == 'E') {
            size_t exponent = pos_ + 1;
            // The position moves only once a digit of the exponent is found: 2e-3 is one Real, but
            // 2em is the Integer 2 followed by the word em.
            if (At(exponent) == '+' || At(exponent) == '-')
                ++exponent;
            if (IsDigit(At(exponent))) {
                real = true;
                pos_ = exponent;
                while (IsDigit(At(pos_)))
                    ++pos_;
            }
        }
        const char* first = source_.data() + start;
        const char* last = source_.data() + pos_;
        if (real) {
            double value = 0;
            auto [end, error] = std::from_chars(first, last, value);
            // A value out of a double's range, such as 1e999, is Invalid too.
            if (error != std::errc() || end != last) {
                Add(TokenKind::Invalid);
                return;
            }
            Add(TokenKind::Real).real = value;
            return;
        }
        int64_t value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last) {
            Add(TokenKind::Invalid); // larger than any Int64
            return;
        }
        Token& token = Add(TokenKind::Integer);
        token.integer = value;
        // 2147483647 is still an Int32; 2147483648 is the first to be marked.
        token.isInt64 = value > std::numeric_limits<int32_t>::max();
    }

    void Hex() {
        pos_ += 2;
        uint64_t bits = 0;
        int digits = 0;
        // Takes all the digits even when there are too many, so that an overlong number gives one
        // Invalid token and its bits are dropped.
        while (HexDigit(At(pos_)) >= 0) {
            bits = (bits << 4) | uint64_t(HexDigit(At(pos_)));
            ++digits;
            ++pos_;
        }
        if (digits == 0 || digits > 16) {
            Add(TokenKind::Invalid);
            return;
        }
        Token& token = Add(TokenKind::Integer);
        // Up to eight digits are an Integer's bit pattern: &hFFFFFFFF is -1.
        token.isInt64 = digits > 8;
        token.integer = token.isInt64 ? int64_t(bits) : int64_t(int32_t(uint32_t(bits)));
    }

    void String() {
        std::string bytes;
        ++pos_;
        while (true) {
            // Text cannot run over a line end; the position stays on that line end, so the
            // statement still ends there.
            if (AtLineEnd(pos_)) {
                Add(TokenKind::Invalid); // the closing quote is missing
                return;
            }
            char c = source_[pos_++];
            if (c == '"') {
                // Two quotes stand for one inside the text: "a""b" gives a"b.
                if (At(pos_) != '"')
                    break;
                ++pos_;
            }
            bytes.push_back(c);
        }
        Add(TokenKind::String).text = std::move(bytes);
    }

    void Punctuation(char c) {
        char next = At(pos_ + 1);
        switch (c) {
        case '=':
            return AddOperator(Operator::Equal, 1);
        case '<':
            if (next == '>')
                return AddOperator(Operator::NotEqual, 2);
            if (next == '=')
                return AddOperator(Operator::LessEqual, 2);
            return AddOperator(Operator::Less, 1);
        case '>':
            if (next == '=')
                return AddOperator(Operator::GreaterEqual, 2);
            return AddOperator(Operator::Greater, 1);
        case '+':
            return AddOperator(Operator::Plus, 1);
        case '-':
            return AddOperator(Operator::Minus, 1);
        case '*':
            return AddOperator(Operator::Times, 1);
        case '/':
            return AddOperator(Operator::Divide, 1);
        case '\\':
            return AddOperator(Operator::IntegerDivide, 1);
        case '^':
            return AddOperator(Operator::Power, 1);
        case '&':
            return AddOperator(Operator::Ampersand, 1);
        case '(':
            return AddOperator(Operator::OpenParen, 1);
        case ')':
            return AddOperator(Operator::CloseParen, 1);
        case ',':
            return AddOperator(Operator::Comma, 1);
        default:
            Add(TokenKind::Invalid);
            // Skips one byte, so that each unknown byte gives its own Invalid token.
            ++pos_;
        }
    }

    // Only a view: the bytes must stay in place until Run returns.
    std::string_view source_;
    size_t pos_ = 0;
    int line_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

std::vector<Token> Tokenize(std::string_view source) {
    return Lexer(source).Run();
}

} // namespace platform::script
