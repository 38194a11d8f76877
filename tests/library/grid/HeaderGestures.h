#pragma once
// The grid's header driven as the user does it: the pointer moved over it with no button,
// a press, drag events with the button held, a release; and a drag performer that plays the
// user's part in a column drag by dropping it on a widget of the grid.
#include "GridFixture.h"
#include "core/DragService.h"
#include "library/grid/ColumnResizeReorderHeader.h"
#include "support/qt/MouseEvents.h"

#include <QDropEvent>
#include <QMimeData>
#include <functional>

namespace gridtest {

inline void Hover(QWidget& widget, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&widget, &event);
}

// Drag enter, move and drop of `data` at `at` on `target`, as the window system delivers a drop.
inline bool DeliverDrop(QWidget& target, const QMimeData& data, QPoint at) {
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// Records the drag and drops it on `target` at `at` (no target: the drag is abandoned).
// `duringDrag` runs while the drag is under way, before the drop.
class DroppingPerformer : public DragService::Performer {
public:
    QWidget* target = nullptr;
    QPoint at;
    // Replaces the dragged data's column number when not empty.
    QByteArray forgedColumn;
    std::function<void()> duringDrag;

    int drags = 0;
    QByteArray column;
    QPixmap picture;
    QPoint hotSpot;
    bool dropAccepted = false;

    Qt::DropAction PerformDrag(QWidget&, const QMimeData& data, const QPixmap& dragged, QPoint spot,
                               Qt::DropActions) override {
        ++drags;
        const QString format = QString::fromLatin1(ColumnResizeReorderHeader::kColumnDragFormat);
        column = data.data(format);
        picture = dragged;
        hotSpot = spot;
        if (duringDrag)
            duringDrag();
        if (target == nullptr)
            return Qt::IgnoreAction;
        QMimeData delivered;
        delivered.setData(format, forgedColumn.isEmpty() ? column : forgedColumn);
        dropAccepted = DeliverDrop(*target, delivered, at);
        return dropAccepted ? Qt::MoveAction : Qt::IgnoreAction;
    }
};

// The header's geometry and gestures for one grid column (from 1), in header coordinates,
// which are the grid's.
class HeaderDriver {
public:
    explicit HeaderDriver(LibraryDataGrid& grid) : grid_(&grid) {}
    // The grid a fixture makes later, in its SetUp.
    explicit HeaderDriver(const std::unique_ptr<LibraryDataGrid>& owner) : owner_(&owner) {}

    LibraryDataGrid& grid() const { return owner_ != nullptr ? **owner_ : *grid_; }
    ColumnResizeReorderHeader& header() const { return grid().Header(); }
    QWidget& surface() const { return *header().viewport(); }
    int left(int column) const { return header().sectionViewportPosition(column - 1); }
    int width(int column) const { return header().sectionSize(column - 1); }
    int right(int column) const { return left(column) + width(column); }
    QPoint middle(int column) const { return {left(column) + width(column) / 2, 5}; }
    Qt::CursorShape cursor() const { return header().cursor().shape(); }

    void hover(QPoint at) const { Hover(surface(), at); }
    // Hovers at x, then presses, drags by dx and releases there.
    void dragBoundary(int x, int dx) const {
        hover({x, 5});
        SendDrag(surface(), {x, 5}, {QPoint(x + dx, 5)});
    }
    void click(int column) const {
        hover(middle(column));
        SendDrag(surface(), middle(column), {});
    }

private:
    LibraryDataGrid* grid_ = nullptr;
    const std::unique_ptr<LibraryDataGrid>* owner_ = nullptr;
};

} // namespace gridtest
