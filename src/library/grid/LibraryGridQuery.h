#pragma once
// The select behind the library grid: the tracks of one playlist that hold every search word,
// in one sort order. The search words come from the user: each is a bound value of its own
// (`?`), so an apostrophe is only a letter and no word can change what the select does; "%"
// and "_" keep their wildcard meaning.
#include "library/database/SqlValues.h"

#include <QString>

struct LibraryGridSelect {
    QString sql;
    SqlValues values; // one "%word%" per search word, in the order of the words
};

// How the library shows a playlist of that stored type: 0 for the types 0 to 6 (0 is a
// library's master playlist), 1 for a folder (9), 2 for an ordinary playlist.
int GetiTunesPlaylistDisplayType(int playlistTypeID);

// The select of a playlist's tracks (its UniqueID) narrowed by the words of `searchText`
// (split at single spaces, blank ends ignored), ordered by `orderBy` (an ORDER BY list of
// the column table).
LibraryGridSelect BuildLibraryGridSelect(int playlistUniqueID, const QString& searchText,
                                         const QString& orderBy);
