#pragma once
// The table of the library grid's 17 columns, the lookups over it, the cell formatters
// and the column entries of the Library menu.
#include "library/LibraryColumn.h"

#include <QString>
#include <memory>
#include <vector>

namespace ModLibraryColumns {

// Element 0 is always empty; elements 1 to 17 are the columns. A column's index is its
// identity in the preferences and the menus, so the order is part of the stored preferences.
using ColumnTable = std::vector<std::shared_ptr<const LibraryColumn>>;
const ColumnTable& LibraryColumns();
// The column at a table index (1 to 17); throws std::out_of_range outside the table.
const LibraryColumn& Column(int index);
// The table's last index: 17 once built, 0 before.
int LastColumnIndex();

// Replaces the table's contents with new records, looking the header and menu texts up now.
void SetUpLibraryColumns();

// The index of the column shown by default at a display position counted from 1, or -1.
int DefaultColumnOrderID(int position);
// The index (1 to 17) of the column with that permanent ID, or -1.
int GetLibraryColumnIndexFromPermanentID(int permanentID);

// Cell formatters: the empty string stands for a missing value.
QString DoubleOrBlank(double value);       // 95.456 -> "95.46", 0.5 -> ".50"
QString NumberOrBlank(int value);          // 2007 -> "2007"
QString PlusFiveOrBlankFrom128(int value); // stored auto gain (128 no change) -> "+2.5", "0", "-5.0"

// A tempo found by analysis (beats per minute) brought into the preferred range
// (ModPrefs) by at most one doubling or halving; unchanged when the range is off.
float RealisticBPM(float tempo);

// The kind texts iTunes gives protected tracks, in the user's language.
QString kLibraryKind_ProtectedMPEG4VideoFile();
QString kLibraryKind_ProtectedAACAudioFile();

// Rebuilds the column entries after the Library menu's template separator: one checkable
// entry per column that can be hidden, its tag the column index, its check mark the
// column's visibility preference (ModPrefs::PrefsLibraryColumnShow).
void SetUpLibraryMenu();

} // namespace ModLibraryColumns
