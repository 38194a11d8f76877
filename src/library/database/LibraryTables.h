#pragma once
// The four tables of every song database, their columns in creation order (the order of
// "SELECT *"), and one accessor per column named like it. The names are fixed: the import,
// the deck and the library browser name them in their SQL. ULong flags: 6 a unique index
// (UniqueID), 3 an index that allows repeats (the pointers PlaylistTracks keeps).
#include "library/database/LibraryTable.h"

// "Tracks": one record per track of the source.
class VTracksTable : public LibraryTable {
public:
    explicit VTracksTable(const NSID& table);

    VVarChar& Album() const { return FieldAt<VVarChar>(0); }
    VBoolean& AlbumIsNotBlank() const { return FieldAt<VBoolean>(1); }
    VVarChar& Artist() const { return FieldAt<VVarChar>(2); }
    VBoolean& ArtistIsNotBlank() const { return FieldAt<VBoolean>(3); }
    VVarChar& ArtistNoThe() const { return FieldAt<VVarChar>(4); }
    VVarChar& Title() const { return FieldAt<VVarChar>(5); }
    VVarChar& Genre() const { return FieldAt<VVarChar>(6); }
    VBoolean& GenreIsNotBlank() const { return FieldAt<VBoolean>(7); }
    VUShort& Year() const { return FieldAt<VUShort>(8); }
    VVarChar& Location() const { return FieldAt<VVarChar>(9); }
    VLong& BPM() const { return FieldAt<VLong>(10); }
    VLong& AutoGain() const { return FieldAt<VLong>(11); }
    VLong& StartPoint() const { return FieldAt<VLong>(12); }
    VLong& EndPoint() const { return FieldAt<VLong>(13); }
    VLong& Duration() const { return FieldAt<VLong>(14); }
    VUShort& TrackNumber() const { return FieldAt<VUShort>(15); }
    VUShort& TrackCount() const { return FieldAt<VUShort>(16); }
    VULong& UniqueID() const { return FieldAt<VULong>(17); }
    VVarChar& PersistentID() const { return FieldAt<VVarChar>(18); }
    VByte& MyRating() const { return FieldAt<VByte>(19); }
    VVarChar& Kind() const { return FieldAt<VVarChar>(20); }
    VBoolean& HasVideo() const { return FieldAt<VBoolean>(21); }
    VVarChar& Grouping() const { return FieldAt<VVarChar>(22); }
    VBoolean& GroupingIsNotBlank() const { return FieldAt<VBoolean>(23); }
    VText& Comments() const { return FieldAt<VText>(24); }
    VBoolean& CommentsIsNotBlank() const { return FieldAt<VBoolean>(25); }
    VVarChar& Composer() const { return FieldAt<VVarChar>(26); }
    VBoolean& ComposerIsNotBlank() const { return FieldAt<VBoolean>(27); }
    VVarChar& SearchField() const { return FieldAt<VVarChar>(28); }
};

// "Playlists": one record per playlist of the source.
class VPlaylistsTable : public LibraryTable {
public:
    explicit VPlaylistsTable(const NSID& table);

    VVarChar& PlaylistName() const { return FieldAt<VVarChar>(0); }
    VUShort& PlaylistTypeID() const { return FieldAt<VUShort>(1); }
    VULong& UniqueID() const { return FieldAt<VULong>(2); }
    VVarChar& PersistentID() const { return FieldAt<VVarChar>(3); }
    VVarChar& ParentPersistentID() const { return FieldAt<VVarChar>(4); }
};

// "PlaylistTracks": one record per entry of a playlist; neither pointer is unique.
class VPlaylistTracksTable : public LibraryTable {
public:
    explicit VPlaylistTracksTable(const NSID& table);

    VULong& PlaylistUniqueIDPtr() const { return FieldAt<VULong>(0); }
    VULong& TrackUniqueIDPtr() const { return FieldAt<VULong>(1); }
    VLong& PlaylistIndex() const { return FieldAt<VLong>(2); }
};

// "PropertiesList": one record per named property of the database.
class VPropertiesListTable : public LibraryTable {
public:
    explicit VPropertiesListTable(const NSID& table);

    VVarChar& PropertyName() const { return FieldAt<VVarChar>(0); }
    VVarChar& PropertyValue() const { return FieldAt<VVarChar>(1); }
};
