/*
 * Installs the header that handles the column gestures and switches repainting of rows and header
 * together.
 */
#include "library/grid/ColumnResizeReorderDataGrid.h"

#include "library/grid/ColumnResizeReorderHeader.h"

ColumnResizeReorderDataGrid::ColumnResizeReorderDataGrid(QWidget* parent)
    : QTableView(parent), header_(new ColumnResizeReorderHeader(*this)) {
    setHorizontalHeader(header_);
}

// A plain switch, not a counter: one call with false ends nested locks too.
void ColumnResizeReorderDataGrid::SetLockDrawing(bool locked) {
    viewport()->setUpdatesEnabled(!locked);
    horizontalHeader()->viewport()->setUpdatesEnabled(!locked);
}
