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

    // The columns in their order, for a record filled column by column.
    enum Column : size_t {
        AlbumColumn = 0,
        AlbumIsNotBlankColumn = 1,
        ArtistColumn = 2,
        ArtistIsNotBlankColumn = 3,
        ArtistNoTheColumn = 4,
        TitleColumn = 5,
        GenreColumn = 6,
        GenreIsNotBlankColumn = 7,
        YearColumn = 8,
        LocationColumn = 9,
        BPMColumn = 10,
        AutoGainColumn = 11,
        StartPointColumn = 12,
        EndPointColumn = 13,
        DurationColumn = 14,
        TrackNumberColumn = 15,
        TrackCountColumn = 16,
        UniqueIDColumn = 17,
        PersistentIDColumn = 18,
        MyRatingColumn = 19,
        KindColumn = 20,
        HasVideoColumn = 21,
        GroupingColumn = 22,
        GroupingIsNotBlankColumn = 23,
        CommentsColumn = 24,
        CommentsIsNotBlankColumn = 25,
        ComposerColumn = 26,
        ComposerIsNotBlankColumn = 27,
        SearchFieldColumn = 28,
    };

    VVarChar& Album() const { return FieldAt<VVarChar>(AlbumColumn); }
    VBoolean& AlbumIsNotBlank() const { return FieldAt<VBoolean>(AlbumIsNotBlankColumn); }
    VVarChar& Artist() const { return FieldAt<VVarChar>(ArtistColumn); }
    VBoolean& ArtistIsNotBlank() const { return FieldAt<VBoolean>(ArtistIsNotBlankColumn); }
    VVarChar& ArtistNoThe() const { return FieldAt<VVarChar>(ArtistNoTheColumn); }
    VVarChar& Title() const { return FieldAt<VVarChar>(TitleColumn); }
    VVarChar& Genre() const { return FieldAt<VVarChar>(GenreColumn); }
    VBoolean& GenreIsNotBlank() const { return FieldAt<VBoolean>(GenreIsNotBlankColumn); }
    VUShort& Year() const { return FieldAt<VUShort>(YearColumn); }
    VVarChar& Location() const { return FieldAt<VVarChar>(LocationColumn); }
    VLong& BPM() const { return FieldAt<VLong>(BPMColumn); }
    VLong& AutoGain() const { return FieldAt<VLong>(AutoGainColumn); }
    VLong& StartPoint() const { return FieldAt<VLong>(StartPointColumn); }
    VLong& EndPoint() const { return FieldAt<VLong>(EndPointColumn); }
    VLong& Duration() const { return FieldAt<VLong>(DurationColumn); }
    VUShort& TrackNumber() const { return FieldAt<VUShort>(TrackNumberColumn); }
    VUShort& TrackCount() const { return FieldAt<VUShort>(TrackCountColumn); }
    VULong& UniqueID() const { return FieldAt<VULong>(UniqueIDColumn); }
    VVarChar& PersistentID() const { return FieldAt<VVarChar>(PersistentIDColumn); }
    VByte& MyRating() const { return FieldAt<VByte>(MyRatingColumn); }
    VVarChar& Kind() const { return FieldAt<VVarChar>(KindColumn); }
    VBoolean& HasVideo() const { return FieldAt<VBoolean>(HasVideoColumn); }
    VVarChar& Grouping() const { return FieldAt<VVarChar>(GroupingColumn); }
    VBoolean& GroupingIsNotBlank() const { return FieldAt<VBoolean>(GroupingIsNotBlankColumn); }
    VText& Comments() const { return FieldAt<VText>(CommentsColumn); }
    VBoolean& CommentsIsNotBlank() const { return FieldAt<VBoolean>(CommentsIsNotBlankColumn); }
    VVarChar& Composer() const { return FieldAt<VVarChar>(ComposerColumn); }
    VBoolean& ComposerIsNotBlank() const { return FieldAt<VBoolean>(ComposerIsNotBlankColumn); }
    VVarChar& SearchField() const { return FieldAt<VVarChar>(SearchFieldColumn); }
};

// "Playlists": one record per playlist of the source.
class VPlaylistsTable : public LibraryTable {
public:
    explicit VPlaylistsTable(const NSID& table);

    // The columns in their order, for a record filled column by column.
    enum Column : size_t {
        PlaylistNameColumn = 0,
        PlaylistTypeIDColumn = 1,
        UniqueIDColumn = 2,
        PersistentIDColumn = 3,
        ParentPersistentIDColumn = 4,
    };

    VVarChar& PlaylistName() const { return FieldAt<VVarChar>(PlaylistNameColumn); }
    VUShort& PlaylistTypeID() const { return FieldAt<VUShort>(PlaylistTypeIDColumn); }
    VULong& UniqueID() const { return FieldAt<VULong>(UniqueIDColumn); }
    VVarChar& PersistentID() const { return FieldAt<VVarChar>(PersistentIDColumn); }
    VVarChar& ParentPersistentID() const { return FieldAt<VVarChar>(ParentPersistentIDColumn); }
};

// "PlaylistTracks": one record per entry of a playlist; neither pointer is unique.
class VPlaylistTracksTable : public LibraryTable {
public:
    explicit VPlaylistTracksTable(const NSID& table);

    // The columns in their order, for a record filled column by column.
    enum Column : size_t {
        PlaylistUniqueIDPtrColumn = 0,
        TrackUniqueIDPtrColumn = 1,
        PlaylistIndexColumn = 2,
    };

    VULong& PlaylistUniqueIDPtr() const { return FieldAt<VULong>(PlaylistUniqueIDPtrColumn); }
    VULong& TrackUniqueIDPtr() const { return FieldAt<VULong>(TrackUniqueIDPtrColumn); }
    VLong& PlaylistIndex() const { return FieldAt<VLong>(PlaylistIndexColumn); }
};

// "PropertiesList": one record per named property of the database.
class VPropertiesListTable : public LibraryTable {
public:
    explicit VPropertiesListTable(const NSID& table);

    VVarChar& PropertyName() const { return FieldAt<VVarChar>(0); }
    VVarChar& PropertyValue() const { return FieldAt<VVarChar>(1); }
};
