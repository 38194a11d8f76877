// Presses on the library grid's rows and tracks dragged out of it: a plain press on a selected
// row keeps the selection, ready to be dragged; a move of one pixel with the button held drags
// the selected tracks (their UniqueIDs as decimal text, in selection order) through the drag
// service. Presses on the rows reach the grid here before the view's own handling, which they
// may cancel.
#include "core/App.h"
#include "core/DragItems.h"
#include "core/DragService.h"
#include "core/MacModifiers.h"
#include "core/ModLogging.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/grid/LibraryGridDragPictures.h"
#include "roles/audio/AudioEnvironment.h"
#include "subsystems/Subsystems.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

namespace {

bool PassOn(const std::function<bool(int, int)>& ownerEvent, int x, int y) {
    return ownerEvent ? ownerEvent(x, y) : false;
}

} // namespace

// Sees the viewport's mouse events before the view does.
class LibraryDataGrid::RowPresses : public QObject {
public:
    explicit RowPresses(LibraryDataGrid& grid) : QObject(&grid), grid_(grid), viewport_(grid.viewport()) {
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared by address only: the grid may be half destroyed when its viewport's last
        // events come.
        if (watched != viewport_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return Press(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return Move(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return Release(*static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

private:
    QPoint GridPoint(const QMouseEvent& event) const {
        return viewport_->mapTo(&grid_, event.position().toPoint());
    }

    bool Press(const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton)
            return false;
        held_ = true;
        dragged_ = false;
        const QPoint at = GridPoint(event);
        grid_.CancelEventAction = false;
        grid_.Event_MouseDown(at.x(), at.y());
        pressCancelled_ = grid_.CancelEventAction;
        return pressCancelled_;
    }

    bool Move(const QMouseEvent& event) {
        if (!held_ || !(event.buttons() & Qt::LeftButton))
            return false;
        // A drag ends with the drop: the rest of the press drags nothing more.
        if (dragged_)
            return true;
        const QPoint at = GridPoint(event);
        grid_.CancelEventAction = false;
        const bool handled = grid_.Event_MouseDrag(at.x(), at.y());
        dragged_ = grid_.dragStarted_;
        grid_.dragStarted_ = false;
        return handled || grid_.CancelEventAction || dragged_;
    }

    bool Release(const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton || !held_)
            return false;
        held_ = false;
        const QPoint at = GridPoint(event);
        grid_.Event_MouseUp(at.x(), at.y());
        // A kept selection stays as it is at the release too.
        return pressCancelled_ || dragged_;
    }

    LibraryDataGrid& grid_;
    QWidget* viewport_;
    bool held_ = false;
    bool pressCancelled_ = false;
    bool dragged_ = false;
};

void LibraryDataGrid::InstallRowPresses() {
    rowPresses_ = new RowPresses(*this);
}

void LibraryDataGrid::CellFromPoint(int x, int y, int& column, int& row) const {
    const QRect rows = viewport()->geometry();
    column = columnAt(x - rows.left()) + 1;
    if (y < rows.top()) {
        row = 0;
        return;
    }
    const int rowHeight = std::max(DefaultRowHeight(), 1);
    row = VScrollValue() + (y - rows.top()) / rowHeight;
}

bool LibraryDataGrid::RowIsSelected(int row) const {
    return row >= 1 && row <= Rows() && selectionModel() != nullptr &&
           selectionModel()->isRowSelected(row - 1, QModelIndex());
}

bool LibraryDataGrid::Event_MouseDown(int x, int y) {
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid MouseDown"));
    int column = 0;
    int row = 0;
    CellFromPoint(x, y, column, row);
    MouseClickX = x;
    MouseClickY = y;
    LastMouseDownRow = row;
    if (row == 0)
        return PassOn(MouseDown, x, y);
    if (RowIsSelected(row) && !MacModifiers::HeldNow().command) {
        CancelEventAction = true;
        return true;
    }
    if (column == 0 || row > Rows()) {
        SelectNone();
        return false;
    }
    return PassOn(MouseDown, x, y);
}

bool LibraryDataGrid::Event_MouseDrag(int x, int y) {
    if (x == MouseClickX && y == MouseClickY) {
        CancelEventAction = true;
        return true;
    }
    int column = 0;
    int row = 0;
    CellFromPoint(x, y, column, row);
    if (row == 0)
        return PassOn(MouseDrag, x, y);
    QWidget* front = App::Instance() != nullptr ? App::Instance()->FrontmostVisibleWindow() : window();
    if (front != window())
        return PassOn(MouseDrag, x, y);
    // The selection lists track rows only: every entry counts.
    const std::vector<int> selected = SelectedRows();
    if (!RowIsSelected(LastMouseDownRow))
        return false;
    if (selected.size() == 1) {
        DragOneRow();
        CancelEventAction = true;
        return true;
    }
    DragSeveralRows(selected);
    return true;
}

void LibraryDataGrid::Event_MouseUp(int, int) {
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.MouseUp"));
}

void LibraryDataGrid::DragOneRow() {
    ModLogging::LogInfoEvent(QStringLiteral("Dragging on a selected row"));
    const int rowHeight = DefaultRowHeight();
    // The pressed row's outline, in the grid's coordinates.
    const QRect outline(1, GetMeasure(0) + (LastMouseDownRow - VScrollValue()) * rowHeight + 1, GetMeasure(2),
                        rowHeight);
    auto data = std::make_unique<QMimeData>();
    DragItems::Write(*data, {{DragItems::kLibraryRow, QByteArray::number(RowItemData(LastMouseDownRow))}});
    dragStarted_ = true;
    DragService::Run(*this, std::move(data), LibraryGridDragPictures::RowOutline(outline.size()),
                     QPoint(MouseClickX, MouseClickY) - outline.topLeft(), Qt::CopyAction);
}

void LibraryDataGrid::DragSeveralRows(const std::vector<int>& selected) {
    ModLogging::LogInfoEvent(QStringLiteral("Dragging on multiple rows"));
    const int count = int(selected.size());
    // A selection without track rows would drag an empty badge and nothing else.
    if (count == 0)
        return;
    const QPixmap picture = LibraryGridDragPictures::SeveralRows(count);
    std::vector<DragItem> items;
    items.reserve(selected.size());
    AudioEnvironment* environment = Subsystems::Current().audioEnvironment.get();
    for (size_t i = 1; i <= selected.size(); ++i) {
        const int row = selected[i - 1];
        if (row > 0) {
            const QByteArray uniqueID = QByteArray::number(RowItemData(row));
            items.push_back({DragItems::kLibraryRow, uniqueID});
            ModLogging::LogInfoEvent(QStringLiteral("Added a drag item for ") +
                                     QString::fromLatin1(uniqueID));
        }
        // Long selections: the decks keep playing meanwhile.
        if (i % 10 == 0 && environment != nullptr)
            environment->TaskAllChannels();
    }
    auto data = std::make_unique<QMimeData>();
    DragItems::Write(*data, items);
    dragStarted_ = true;
    DragService::Run(*this, std::move(data), picture, LibraryGridDragPictures::kSeveralRowsHotSpot,
                     Qt::CopyAction);
}
