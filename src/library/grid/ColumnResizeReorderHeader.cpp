#include "library/grid/ColumnResizeReorderHeader.h"

#include "core/DragService.h"
#include "core/ModLogging.h"
#include "core/time/Clock.h"
#include "library/grid/ColumnResizeReorderDataGrid.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kBoundaryReach = 3;        // pixels either side of a boundary that grab it
constexpr int kDragDelayTicks = 20;      // a column drag starts only after this, 1/60 s each
constexpr int kPictureHeaderHeight = 18; // pixels

} // namespace

ColumnResizeReorderHeader::ColumnResizeReorderHeader(ColumnResizeReorderDataGrid& grid)
    : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
    // Qt's own gestures stay off: the ones here take their place.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setSectionsClickable(false);
    viewport()->setMouseTracking(true);
    // Column drags are dropped on the header or on the rows.
    viewport()->setAcceptDrops(true);
    viewport()->installEventFilter(this);
    grid_.viewport()->setAcceptDrops(true);
    grid_.viewport()->installEventFilter(this);
}

int ColumnResizeReorderHeader::ColumnAt(int x) const {
    const int section = logicalIndexAt(x);
    return section >= 0 ? section + 1 : 0;
}

void ColumnResizeReorderHeader::InternalMouseMove(int x, int y) {
    bool reach = false;
    const int c = ColumnAt(x);
    if (c >= 1 && c <= count()) {
        const int d = x - CellLeft(c);
        const int w = CellWidth(c);
        // The header ends where a scroll bar begins: beyond it nothing is in reach.
        const bool usable = x < viewport()->width() && y < viewport()->height();
        if (usable && x > kBoundaryReach) {
            const bool leftBoundary = d <= kBoundaryReach && c > 1 && grid_.ColumnCanBeResized(c - 1);
            const bool rightBoundary = w - d <= kBoundaryReach && grid_.ColumnCanBeResized(c);
            reach = leftBoundary || rightBoundary;
        }
        mouseIsOverAColumnHeader_ = !reach && usable;
    }
    if (reach != usingAlternativeMouseCursor_) {
        usingAlternativeMouseCursor_ = reach;
        ShowCursor(reach ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
}

void ColumnResizeReorderHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        DragTo(at);
    else
        InternalMouseMove(at.x(), at.y());
}

void ColumnResizeReorderHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Press(event->position().toPoint());
}

// The second press of a quick double click is a press like the first: two clicks on a
// header sort twice.
void ColumnResizeReorderHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ColumnResizeReorderHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Release(event->position().toPoint());
}

void ColumnResizeReorderHeader::Press(QPoint at) {
    clickColumn_ = 0;
    const int c = ColumnAt(at.x());
    if (usingAlternativeMouseCursor_) {
        ModLogging::LogInfoEvent(QStringLiteral(
            "ColumnResizeReorderDataGrid.MouseDown says UsingAlternativeMouseCursor, so resizing"));
        resizingAColumn_ = true;
        if (c >= 1) {
            // The column under the pointer wins when both of its boundaries are in reach.
            const int d = at.x() - CellLeft(c);
            if (d <= kBoundaryReach)
                theColumn_ = c - 1;
            if (CellWidth(c) - d <= kBoundaryReach)
                theColumn_ = c;
        }
        startX_ = at.x();
        startColSize_ = theColumn_ >= 1 && theColumn_ <= count() ? CellWidth(theColumn_) : 0;
        return;
    }
    if (mouseIsOverAColumnHeader_) {
        ModLogging::LogInfoEvent(
            QStringLiteral("ColumnResizeReorderDataGrid.MouseDown says MouseIsOverAColumnHeader"));
        clickColumn_ = c;
        if (grid_.ColumnCanBeDragged(c)) {
            allowDragStart_ = true;
            firstClickTicks_ = Clock::Current().Ticks();
            columnBeingDragged_ = c;
            dragFirstClickOffsetX_ = at.x() - CellLeft(c);
            dragFirstClickOffsetY_ = at.y();
        }
        return;
    }
    ModLogging::LogInfoEvent(
        QStringLiteral("ColumnResizeReorderDataGrid.MouseDown says pass on the event to subclass"));
    draggingAColumn_ = false;
    resizingAColumn_ = false;
}

void ColumnResizeReorderHeader::DragTo(QPoint at) {
    if (resizingAColumn_)
        ResizeTo(at.x());
    else if (allowDragStart_ && Clock::Current().Ticks() - firstClickTicks_ > kDragDelayTicks)
        StartColumnDrag();
}

void ColumnResizeReorderHeader::ResizeTo(int x) {
    const int column = theColumn_;
    // A column the grid gave no largest width keeps the width it has.
    if (column < 1 || column > count() || size_t(column) >= grid_.MaxColWidth.size())
        return;
    int width = startColSize_ + (x - startX_);
    const int smallest = size_t(column) < grid_.MinColWidth.size() ? grid_.MinColWidth[size_t(column)] : 1;
    if (width <= smallest)
        width = smallest;
    // The largest width is applied last, so it wins when it is the smaller of the two.
    if (width >= grid_.MaxColWidth[size_t(column)])
        width = grid_.MaxColWidth[size_t(column)];
    if (CellWidth(column) == width)
        return;
    grid_.SetLockDrawing(true);
    resizeSection(column - 1, width);
    grid_.Event_ColumnWidthHasChanged(column);
    grid_.SetLockDrawing(false);
}

void ColumnResizeReorderHeader::StartColumnDrag() {
    draggingAColumn_ = true;
    allowDragStart_ = false;
    clickColumn_ = 0;
    ShowCursor(Qt::ClosedHandCursor);
    const int column = columnBeingDragged_;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kColumnDragFormat), QByteArray::number(column));
    // The pressed point of the header sits one pixel below the pointer.
    const QPoint hotSpot(dragFirstClickOffsetX_, dragFirstClickOffsetY_ - 1);
    DragService::Run(*this, std::move(data), DrawColumnPicture(column), hotSpot, Qt::MoveAction);
    // The release that ended the drag never reaches the header: the drag's end is the release.
    Release(viewport()->mapFromGlobal(QCursor::pos()));
}

QPixmap ColumnResizeReorderHeader::DrawColumnPicture(int column) const {
    const int width = std::max(1, CellWidth(column));
    QPixmap picture(width, std::max(1, grid_.height()));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width - 1, kPictureHeaderHeight - 1);
    const QFont headerFont = font();
    painter.setFont(headerFont);
    const int fontSize = headerFont.pixelSize() > 0 ? headerFont.pixelSize() : headerFont.pointSize();
    const QString text =
        model() != nullptr ? model()->headerData(column - 1, Qt::Horizontal).toString() : QString();
    painter.drawText(2, fontSize + 2, text);
    return picture;
}

void ColumnResizeReorderHeader::Release(QPoint at) {
    const int clicked = clickColumn_;
    clickColumn_ = 0;
    if (clicked >= 1 && ColumnAt(at.x()) == clicked) {
        ModLogging::LogInfoEvent(QStringLiteral("In ColumnHeaderClick"));
        if (!draggingAColumn_) {
            ModLogging::LogInfoEvent(QStringLiteral("Not Dragging, so passing on the click"));
            grid_.Event_ColumnHeaderClick(clicked);
        }
    }
    if (draggingAColumn_) {
        ShowCursor(Qt::ArrowCursor);
        draggingAColumn_ = false;
    }
    resizingAColumn_ = false;
    allowDragStart_ = false;
    // The cursor as the release point asks for it.
    InternalMouseMove(at.x(), at.y());
}

bool ColumnResizeReorderHeader::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return ColumnDropEvent(*static_cast<QDropEvent*>(event));
    default:
        return QHeaderView::eventFilter(watched, event);
    }
}

bool ColumnResizeReorderHeader::ColumnDropEvent(QDropEvent& event) {
    const QString format = QString::fromLatin1(kColumnDragFormat);
    if (!event.mimeData()->hasFormat(format))
        return false; // not a column: the rows' own drop handling decides
    // Only this grid's own column drag, while it runs: another grid's or program's data of
    // the same format names a column of some other list.
    const bool ours = draggingAColumn_ && (event.source() == nullptr || event.source() == this);
    if (!ours) {
        event.ignore();
        return true;
    }
    event.setDropAction(Qt::MoveAction);
    event.accept();
    if (event.type() != QEvent::Drop)
        return true;
    // The header's viewport and the rows' share their left edge and the horizontal scroll.
    const int to = ColumnAt(event.position().toPoint().x());
    ModLogging::LogInfoEvent(QStringLiteral("Dropped on col %1").arg(to));
    bool isNumber = false;
    const int from = event.mimeData()->data(format).toInt(&isNumber);
    if (isNumber)
        grid_.Event_ColumnWasMoved(from, to);
    return true;
}
