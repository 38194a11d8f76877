#pragma once
// The collation of every text column: ICU's root collator, whose attributes a database sets
// with ICU's own numbers (5 strength, 7 numeric collation; values 0 primary, 17 on) and keeps
// in its file. Debian's SQLite has no ICU of its own, so every connection registers it.
#include <sqlite3.h>

struct UCollator;

namespace platform::sqlengine {

inline constexpr const char* kSongCollationName = "SONGTEXT";

class SongCollation {
public:
    SongCollation();
    ~SongCollation();
    SongCollation(const SongCollation&) = delete;
    SongCollation& operator=(const SongCollation&) = delete;

    // Raises for an attribute or value ICU refuses.
    void SetAttribute(int attribute, int value);
    int Compare(const char* left, int leftLength, const char* right, int rightLength) const;

private:
    UCollator* collator_;
};

// Registers a new collation on the connection, which owns it from then on; the answer stays
// valid while the connection is open.
SongCollation* RegisterSongCollation(sqlite3* connection);

} // namespace platform::sqlengine
