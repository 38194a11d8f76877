#pragma once
// Splits a script's bytes into tokens. Every byte sequence gives a token list: bytes that
// start no token become Invalid tokens for the parser to report, so nothing here fails.
#include "script/Token.h"

#include <string_view>
#include <vector>

namespace platform::script {

// The tokens of `source`, ending with one EndOfSource. Statements end at CR, LF or CR LF;
// a token's line counts carriage returns only, so it is the index of the CR-separated piece
// that holds it (the compile error listing splits the source the same way).
std::vector<Token> Tokenize(std::string_view source);

} // namespace platform::script
