#pragma once
// The tokens of a controller script.
#include <cstdint>
#include <string>

namespace platform::script {

enum class TokenKind : uint8_t {
    Identifier,
    Keyword,
    Integer, // `integer` holds the value; `isInt64` when it does not fit an Integer
    Real,
    String, // `text` holds the bytes between the quotes, "" already made one quote
    Operator,
    EndOfStatement, // CR, LF or CR LF
    EndOfSource,
    Invalid, // a byte no token starts with, a string without its closing quote, a number too big
};

enum class Keyword : uint8_t {
    And,
    As,
    Call,
    Case,
    Const,
    Dim,
    Do,
    Else,
    ElseIf,
    End,
    Exit,
    False,
    For,
    Function,
    If,
    Is,
    Loop,
    Mod,
    Next,
    Nil,
    Not,
    Or,
    Redim,
    Return,
    Select,
    Step,
    Sub,
    Then,
    To,
    True,
    Until,
    Wend,
    While,
    Xor,
};

enum class Operator : uint8_t {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Plus,
    Minus,
    Times,
    Divide,
    IntegerDivide,
    Power,
    Ampersand,
    OpenParen,
    CloseParen,
    Comma,
};

struct Token {
    TokenKind kind = TokenKind::EndOfSource;
    Keyword keyword = Keyword::And;
    Operator op = Operator::Equal;
    bool isInt64 = false;
    int64_t integer = 0;
    double real = 0;
    std::string text; // identifiers as written, string literals' bytes
    int line = 0;     // index of the CR-separated piece of the source that holds the token

    bool Is(Keyword k) const { return kind == TokenKind::Keyword && keyword == k; }
    bool Is(Operator o) const { return kind == TokenKind::Operator && op == o; }
    bool EndsStatement() const { return kind == TokenKind::EndOfStatement || kind == TokenKind::EndOfSource; }
};

} // namespace platform::script
