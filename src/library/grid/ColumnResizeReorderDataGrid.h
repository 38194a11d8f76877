#pragma once
// The grid control whose columns the user resizes and reorders by dragging their headers. The
// gestures live on its header (ColumnResizeReorderHeader); the grid answers which columns may
// take part and hears the outcome: the subclass decides what a new width or a moved column
// means. Grid columns count from 1 here.
#include <QTableView>
#include <vector>

class ColumnResizeReorderHeader;

class ColumnResizeReorderDataGrid : public QTableView {
public:
    explicit ColumnResizeReorderDataGrid(QWidget* parent = nullptr);

    // The largest width a drag may give grid column k (element k, from 1; element 0 unused),
    // pixels.
    std::vector<int> MaxColWidth = std::vector<int>(1, 0);
    // The smallest, the same way.
    std::vector<int> MinColWidth = std::vector<int>(1, 0);

    // May the column's right boundary be dragged? Asked only for columns 1 to the count.
    virtual bool ColumnCanBeResized(int) { return true; }
    // May the column be moved by dragging its header? Asked with whatever column lies under a
    // press, which may be outside the grid's columns.
    virtual bool ColumnCanBeDragged(int) { return true; }
    // May a dragged column be dropped on this one? Asked by the subclass's move handler.
    virtual bool ColumnCanBeDroppedOn(int) { return true; }

    // The outcome of the gestures. A width change is told under the drawing lock, once per
    // change; a move gives the dragged column and the column under the drop (0 beyond the
    // last); a header click is told only while no column is being dragged.
    virtual void Event_ColumnWidthHasChanged(int) {}
    virtual void Event_ColumnWasMoved(int, int) {}
    virtual void Event_ColumnHeaderClick(int) {}

    // Keeps the grid from redrawing while a width changes and the subclass reacts to it.
    virtual void SetLockDrawing(bool locked);

    ColumnResizeReorderHeader& Header() const { return *header_; }

private:
    ColumnResizeReorderHeader* header_;
};
