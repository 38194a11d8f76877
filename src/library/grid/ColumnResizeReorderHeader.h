#pragma once
// The header of a ColumnResizeReorderDataGrid, with gestures of its own in place of Qt's
// interactive resizing and section moving:
// - dragging a resizable column's boundary (within 3 pixels) changes that column's width,
//   between its smallest and largest width, the largest applied last;
// - a press on a draggable header arms a column drag, which starts at the first drag event
//   more than 20 ticks (1/3 s) later and carries a picture of the header; dropped on the
//   grid's header or rows it tells the grid which column went where;
// - a press and release on one header is a header click, dropped while a column is dragged.
// Positions are the header's, which are the grid's: the header spans the grid from its
// left edge, and ends where the vertical scroll bar begins. Main thread only.
#include <QHeaderView>

class ColumnResizeReorderDataGrid;
class QDropEvent;

class ColumnResizeReorderHeader : public QHeaderView {
public:
    // The drag data of a column: the dragged grid column in decimal.
    static constexpr const char* kColumnDragFormat = "application/x-quendal-column-drag";

    explicit ColumnResizeReorderHeader(ColumnResizeReorderDataGrid& grid);

    bool UsingAlternativeMouseCursor() const { return usingAlternativeMouseCursor_; }
    bool MouseIsOverAColumnHeader() const { return mouseIsOverAColumnHeader_; }
    bool ResizingAColumn() const { return resizingAColumn_; }
    bool DraggingAColumn() const { return draggingAColumn_; }
    bool AllowDragStart() const { return allowDragStart_; }

    // The picture a dragged column carries: an 18-pixel header box outlined in black across
    // the column's width with the header text, on white, as high as the grid.
    QPixmap DrawColumnPicture(int column) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid column (from 1) under x, or 0 when there is none.
    int ColumnAt(int x) const;
    int CellLeft(int column) const { return sectionViewportPosition(column - 1); }
    int CellWidth(int column) const { return sectionSize(column - 1); }
    // The hover state and the cursor for the pointer at (x, y).
    void InternalMouseMove(int x, int y);
    void Press(QPoint at);
    void DragTo(QPoint at);
    void ResizeTo(int x);
    void StartColumnDrag();
    void Release(QPoint at);
    // Drag enter, move and drop over the header or the rows: only this grid's column drag.
    bool ColumnDropEvent(QDropEvent& event);
    void ShowCursor(Qt::CursorShape shape) { setCursor(shape); }

    ColumnResizeReorderDataGrid& grid_;
    bool usingAlternativeMouseCursor_ = false;
    bool mouseIsOverAColumnHeader_ = false;
    bool resizingAColumn_ = false;
    int startX_ = 0;
    int theColumn_ = 0;
    int startColSize_ = 0;
    bool draggingAColumn_ = false;
    bool allowDragStart_ = false;
    int64_t firstClickTicks_ = 0;
    int columnBeingDragged_ = 0;
    int dragFirstClickOffsetX_ = 0;
    int dragFirstClickOffsetY_ = 0;
    // The header pressed for a click (0: none, or a column drag began since).
    int clickColumn_ = 0;
};
