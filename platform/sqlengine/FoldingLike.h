#pragma once
// LIKE that ignores case and accents, in place of SQLite's own (which folds ASCII letters
// only): `%` any run, `_` one character, the ESCAPE form included. Both sides are folded
// (TextFolding.h); an ASCII text is matched byte by byte, and the pattern is worked out once
// per statement.
#include <sqlite3.h>
#include <string_view>

namespace platform::sqlengine {

// Replaces like() with two and three arguments on the connection.
void RegisterFoldingLike(sqlite3* connection);

// Whether `text` matches `pattern`; `escape` 0 for none.
bool FoldingLikeMatches(std::string_view pattern, std::string_view text, char32_t escape);

} // namespace platform::sqlengine
