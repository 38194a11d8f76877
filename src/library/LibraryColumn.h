#pragma once
// Everything the program knows about one column of the library grid. A plain record:
// the column table fills it once and nobody changes it afterwards.
#include <QString>

// Type codes of the song database's fields, as the query cursor selects its typed getters.
enum LibraryFieldType : int {
    kFieldNone = 0,
    kFieldBoolean = 2,
    kFieldByte = 3,
    kFieldUShort = 5,
    kFieldLong = 8,
    kFieldVarChar = 20,
    kFieldText = 24,
};

// Alignment codes handed to the grid control unchanged.
enum LibraryColumnAlignment : int {
    kAlignNumber = -1, // right
    kAlignCentre = 1,
    kAlignText = 10, // left
};

struct LibraryColumn {
    int DefaultWidth = 0; // pixels; 1 marks a width the grid computes from the font size
    int MinimumWidth = 0; // pixels
    QString MenuText;     // empty for the column that has no menu item
    QString ColumnHeaderText;
    QString SQLSortFieldNames; // ORDER BY list, fields comma and space separated
    int ColumnAlignment = 0;
    bool ShowByDefault = false;
    bool CanBeHidden = false;
    int PermanentID = 0; // stable identity stored by the sort preference, 0 to 16
    QString PrimaryValentinaFieldName;
    int FieldDisplayType = 0; // 0 to 9: how a cell presents the value
    int PrimaryValentinaFieldType = kFieldNone;
    bool HasImage = false;
    int MaximumWidth = 0; // pixels; equal to MinimumWidth: the column cannot be resized
    bool IsDraggable = false;
    QString SQLSortBackwardsFieldNames; // ORDER BY list of the other direction; empty: no sorting
    QString SecondaryValentinaFieldName;
    int SecondaryValentinaFieldType = kFieldNone;
    bool IsSortable = false;
    bool ColumnsCanBeDroppedOnMe = false;
    bool CanBeUsedForSavingFoundValues = false; // may receive the precise tempo at write-back
    QString iTunesAppleScriptName;
    bool UseForPlaylistsOnly = false;
    int HeaderAlignment = 0;
};
