/*
 * Orders UTF-8 text for SQLite through an ICU collator. SQLite calls a plain function with the
 * collation object as its context pointer, and that function forwards to Compare. The connection
 * owns the registered object and deletes it through the second callback, while the pointer handed
 * back lets a caller change attributes, which then apply to later comparisons.
 */
#include "sqlengine/SongCollation.h"

#include "sqlengine/SqliteHandles.h"

#include <cstring>
#include <string>
#include <unicode/ucol.h>

namespace platform::sqlengine {

namespace {

int CompareTexts(void* collation, int leftLength, const void* left, int rightLength, const void* right) {
    return static_cast<const SongCollation*>(collation)->Compare(
        static_cast<const char*>(left), leftLength, static_cast<const char*>(right), rightLength);
}

void DeleteCollation(void* collation) {
    delete static_cast<SongCollation*>(collation);
}

} // namespace

SongCollation::SongCollation() {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("", &status);
    if (U_FAILURE(status))
        RaiseSqlite(SQLITE_ERROR,
                    std::string("the text collation could not be made: ") + u_errorName(status));
}

SongCollation::~SongCollation() {
    ucol_close(collator_);
}

void SongCollation::SetAttribute(int attribute, int value) {
    UErrorCode status = U_ZERO_ERROR;
    ucol_setAttribute(collator_, UColAttribute(attribute), UColAttributeValue(value), &status);
    if (U_FAILURE(status))
        RaiseSqlite(SQLITE_MISUSE, "collation attribute " + std::to_string(attribute) + " value " +
                                       std::to_string(value) + ": " + u_errorName(status));
}

int SongCollation::Compare(const char* left, int leftLength, const char* right, int rightLength) const {
    // Texts equal byte for byte compare equal without asking ICU. Testing for length 0 first keeps
    // memcmp away from a pointer that may be null for an empty text.
    if (leftLength == rightLength && (leftLength == 0 || std::memcmp(left, right, size_t(leftLength)) == 0))
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator_, left, leftLength, right, rightLength, &status);
}

SongCollation* RegisterSongCollation(sqlite3* connection) {
    auto* collation = new SongCollation;
    const int status = sqlite3_create_collation_v2(connection, kSongCollationName, SQLITE_UTF8, collation,
                                                   CompareTexts, DeleteCollation);
    if (status != SQLITE_OK) {
        // SQLite does not call the delete callback when sqlite3_create_collation_v2 itself fails,
        // so the object still has to be freed here.
        delete collation;
        RaiseFrom(connection, status);
    }
    return collation;
}

} // namespace platform::sqlengine
