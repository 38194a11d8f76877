// The user's column changes written back to the column preferences: a resized column's width,
// a moved column's place in the order, a clicked header's sort. The hooks tell the header which
// columns take part; each answers False for a grid column outside the shown list.
#include "core/ModLogging.h"
#include "library/ModLibraryColumns.h"
#include "library/grid/LibraryDataGrid.h"
#include "prefs/ModPrefs.h"

namespace {

// The column table entry shown at grid column col, or null outside the shown list.
const LibraryColumn* ShownColumn(const std::vector<int>& columnIDs, int col) {
    if (col < 1 || size_t(col) >= columnIDs.size())
        return nullptr;
    return ModLibraryColumns::LibraryColumns().at(size_t(columnIDs[size_t(col)])).get();
}

} // namespace

bool LibraryDataGrid::ColumnCanBeResized(int col) {
    const LibraryColumn* column = ShownColumn(columnIDs_, col);
    return column != nullptr && column->MaximumWidth != column->MinimumWidth;
}

bool LibraryDataGrid::ColumnCanBeDragged(int col) {
    const LibraryColumn* column = ShownColumn(columnIDs_, col);
    return column != nullptr && column->IsDraggable;
}

bool LibraryDataGrid::ColumnCanBeDroppedOn(int col) {
    const LibraryColumn* column = ShownColumn(columnIDs_, col);
    return column != nullptr && column->ColumnsCanBeDroppedOnMe;
}

bool LibraryDataGrid::ColumnCanBeSorted(int col) const {
    const LibraryColumn* column = ShownColumn(columnIDs_, col);
    return column != nullptr && column->IsSortable;
}

void LibraryDataGrid::Event_ColumnWidthHasChanged(int col) {
    if (col < 1 || size_t(col) >= columnIDs_.size())
        return;
    const int index = columnIDs_[size_t(col)];
    const int width = ColumnWidth(col);
    ModPrefs::PrefsLibraryColumnWidth[index] = width;
    ModLogging::LogInfoEvent(
        QStringLiteral("Set PrefsLibraryColumnWidth(%1) to %2 for column %3").arg(index).arg(width).arg(col));
    ShowHorizontalScrollbarIfNeeded(true);
}

void LibraryDataGrid::Event_ColumnWasMoved(int from, int to) {
    const QString move = QStringLiteral("Column %1 was moved to %2").arg(from).arg(to);
    // "from" comes from the drag's data: a stale or foreign number names no shown column.
    const int last = int(columnIDs_.size()) - 1;
    if (from < 1 || from > last || from == to || to < 1 || !ColumnCanBeDroppedOn(to)) {
        ModLogging::LogInfoEvent(move + QStringLiteral(" which is clearly bunkum"));
        return;
    }
    ModLogging::LogInfoEvent(move);
    const int moved = columnIDs_[size_t(from)];
    columnIDs_.erase(columnIDs_.begin() + from);
    columnIDs_.insert(columnIDs_.begin() + to, moved);
    for (int p = 1; p <= last; ++p)
        ModPrefs::PrefsLibraryColumnOrderIDs[p] = columnIDs_[size_t(p)];
    AddColumns(HScrollValue(), VScrollValue());
}

void LibraryDataGrid::Event_ColumnHeaderClick(int col) {
    // The collapsed "#" column shows nothing to sort by.
    if (ColumnWidth(col) == 1 || !ColumnCanBeSorted(col))
        return;
    SetLockDrawing(true);
    const bool backwards = col == SortIndicatorColumn() ? !SortedBackwardsFlag() : SortedBackwardsFlag();
    RunQuery(0, 0, false, col, backwards ? 1 : 0);
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = ShownColumn(columnIDs_, col)->PermanentID;
    ModPrefs::PrefsLibraryColumnOrderByReversed = backwards;
    SetLockDrawing(false);
}
