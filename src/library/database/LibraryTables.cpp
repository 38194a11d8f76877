/*
 * Holds the column lists of the four tables and hands each to LibraryTable, which keeps a span and
 * not a copy; the arrays are constants that last as long as the program. A row's place in its list
 * is the index the header's accessors use, so list and header must change together.
 */
#include "library/database/LibraryTables.h"

namespace {

// Must match VTracksTable::Column row by row: Location is the tenth row, hence LocationColumn = 9.
// The kind must match too, since FieldAt casts to the accessor's class without a check. Location
// alone is marked storedWhole, so its 2016 does not cut a longer text.
constexpr TableColumn kTracksColumns[] = {
    {"Album", ColumnKind::VarChar, 504},
    {"AlbumIsNotBlank", ColumnKind::Boolean},
    {"Artist", ColumnKind::VarChar, 504},
    {"ArtistIsNotBlank", ColumnKind::Boolean},
    {"ArtistNoThe", ColumnKind::VarChar, 504},
    {"Title", ColumnKind::VarChar, 504},
    {"Genre", ColumnKind::VarChar, 504},
    {"GenreIsNotBlank", ColumnKind::Boolean},
    {"Year", ColumnKind::UShort},
    {"Location", ColumnKind::VarChar, 2016, true},
    {"BPM", ColumnKind::Long},
    {"AutoGain", ColumnKind::Long},
    {"StartPoint", ColumnKind::Long},
    {"EndPoint", ColumnKind::Long},
    {"Duration", ColumnKind::Long},
    {"TrackNumber", ColumnKind::UShort},
    {"TrackCount", ColumnKind::UShort},
    {"UniqueID", ColumnKind::ULong, 6},
    {"PersistentID", ColumnKind::VarChar, 16},
    {"MyRating", ColumnKind::Byte},
    {"Kind", ColumnKind::VarChar, 504},
    {"HasVideo", ColumnKind::Boolean},
    {"Grouping", ColumnKind::VarChar, 504},
    {"GroupingIsNotBlank", ColumnKind::Boolean},
    {"Comments", ColumnKind::Text, 256},
    {"CommentsIsNotBlank", ColumnKind::Boolean},
    {"Composer", ColumnKind::VarChar, 504},
    {"ComposerIsNotBlank", ColumnKind::Boolean},
    {"SearchField", ColumnKind::VarChar, 1008},
};

constexpr TableColumn kPlaylistsColumns[] = {
    {"PlaylistName", ColumnKind::VarChar, 504},
    {"PlaylistTypeID", ColumnKind::UShort},
    {"UniqueID", ColumnKind::ULong, 6},
    {"PersistentID", ColumnKind::VarChar, 16},
    {"ParentPersistentID", ColumnKind::VarChar, 16},
};

// Both pointers take flag 3 because a playlist has many entries and a track may stand in several.
constexpr TableColumn kPlaylistTracksColumns[] = {
    {"PlaylistUniqueIDPtr", ColumnKind::ULong, 3},
    {"TrackUniqueIDPtr", ColumnKind::ULong, 3},
    {"PlaylistIndex", ColumnKind::Long},
};

// This table has no Column enum: its accessors use the bare indices 0 and 1, in this order.
constexpr TableColumn kPropertiesListColumns[] = {
    {"PropertyName", ColumnKind::VarChar, 1008},
    {"PropertyValue", ColumnKind::VarChar, 1008},
};

} // namespace

VTracksTable::VTracksTable(const NSID& table) : LibraryTable(table, kTracksColumns) {}

VPlaylistsTable::VPlaylistsTable(const NSID& table) : LibraryTable(table, kPlaylistsColumns) {}

VPlaylistTracksTable::VPlaylistTracksTable(const NSID& table) : LibraryTable(table, kPlaylistTracksColumns) {}

VPropertiesListTable::VPropertiesListTable(const NSID& table) : LibraryTable(table, kPropertiesListColumns) {}
