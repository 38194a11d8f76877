#pragma once
// The select behind the library grid: the tracks of one playlist that hold every search word,
// in one sort order. The search words come from the user: each is a bound value of its own
// (`?`), so an apostrophe is only a letter and no word can change what the select does; "%",
// "_" and "\" are escaped, so each is only a letter too.
#include "library/database/SqlValues.h"

#include <QString>

struct LibraryGridSelect {
    QString sql;
    SqlValues values; // one "%word%" per search word (escaped), in the order of the words
};

// The select of a playlist's tracks (its UniqueID) narrowed by the words of `searchText`
// (split at single spaces, blank ends ignored), ordered by `orderBy` (an ORDER BY list of
// the column table).
LibraryGridSelect BuildLibraryGridSelect(int playlistUniqueID, const QString& searchText,
                                         const QString& orderBy);
