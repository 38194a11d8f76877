// The grid's navigation keys, wheel and focus. Six keys are the grid's own, by their Mac
// virtual key codes: Home, End and the page keys scroll and are used up; the arrows select
// the first or the last row when nothing is selected and otherwise move the selection as the
// view does. Every other key goes on to the window. V below is the first row shown (1 at the
// top), S the rows on screen, R the rows, and B = R - S + 2 the value the bottom is shown at.
#include "core/ModLogging.h"
#include "library/grid/LibraryDataGrid.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

constexpr int kHomeKey = 115;
constexpr int kEndKey = 119;
constexpr int kPageUpKey = 116;
constexpr int kPageDownKey = 121;
constexpr int kDownArrowKey = 125;
constexpr int kUpArrowKey = 126;
constexpr int kNoMacKey = -1;
constexpr int kAngleUnitsPerNotch = 120; // eighths of a degree in one wheel notch

int MacKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Home:
        return kHomeKey;
    case Qt::Key_End:
        return kEndKey;
    case Qt::Key_PageUp:
        return kPageUpKey;
    case Qt::Key_PageDown:
        return kPageDownKey;
    case Qt::Key_Down:
        return kDownArrowKey;
    case Qt::Key_Up:
        return kUpArrowKey;
    default:
        return kNoMacKey;
    }
}

} // namespace

bool LibraryDataGrid::Event_KeyDown(int, int keyCode, int) {
    const auto bottom = [this] { return Rows() - RowsOnScreen() + 2; };
    const auto selectOnly = [this](int row) {
        const QModelIndex cell = model()->index(row - 1, 0);
        selectionModel()->setCurrentIndex(cell,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        CancelEventAction = true;
    };
    switch (keyCode) {
    case kHomeKey:
        if (VScrollValue() > 1) {
            ModLogging::LogInfoEvent(QStringLiteral("Home to line 1"));
            SetVScrollValue(1);
        }
        return true;
    case kEndKey:
        if (VScrollValue() < bottom()) {
            ModLogging::LogInfoEvent(QStringLiteral("not already at bottom, so move there"));
            SetVScrollValue(bottom());
        }
        return true;
    case kPageUpKey:
        if (RowsOnScreen() < VScrollValue())
            SetVScrollValue(VScrollValue() - RowsOnScreen());
        else if (VScrollValue() > 0)
            SetVScrollValue(0);
        return true;
    case kPageDownKey: {
        const int lastShown = VScrollValue() + RowsOnScreen() - 1;
        if (lastShown < bottom()) {
            ModLogging::LogInfoEvent(QStringLiteral("more than a page off the bottom"));
            SetVScrollValue(VScrollValue() + RowsOnScreen());
        } else if (VScrollValue() - 1 < bottom()) {
            ModLogging::LogInfoEvent(QStringLiteral("less than or equal to a page off the bottom"));
            SetVScrollValue(bottom());
        } else {
            ModLogging::LogInfoEvent(QStringLiteral("Nothing doing"));
        }
        return true;
    }
    case kDownArrowKey:
        if (SelectedRowCount() == 0) {
            selectOnly(1);
            SetVScrollValue(1);
        }
        return true;
    case kUpArrowKey:
        if (SelectedRowCount() == 0) {
            selectOnly(Rows());
            SetVScrollValue(bottom());
        }
        return true;
    default:
        return false;
    }
}

void LibraryDataGrid::keyPressEvent(QKeyEvent* event) {
    const int keyCode = MacKeyCode(event->key());
    CancelEventAction = false;
    if (!Event_KeyDown(0, keyCode, 0)) {
        event->ignore(); // not the grid's: the window's
        return;
    }
    const bool arrow = keyCode == kDownArrowKey || keyCode == kUpArrowKey;
    if (arrow && !CancelEventAction)
        ColumnResizeReorderDataGrid::keyPressEvent(event);
    else
        event->accept();
}

bool LibraryDataGrid::Event_MouseWheel(int, int, int, int rows) {
    SetVScrollValue(VScrollValue() + rows);
    return true;
}

// A notch is 120 units of angle and scrolls the desktop's wheel lines; turning towards the
// user scrolls down. Finer wheels and touchpads add up until they make a row.
void LibraryDataGrid::wheelEvent(QWheelEvent* event) {
    const int turned = -event->angleDelta().y() * QApplication::wheelScrollLines();
    if (turned != 0 && (turned > 0) != (wheelRemainder_ > 0))
        wheelRemainder_ = 0;
    wheelRemainder_ += turned;
    const int rows = wheelRemainder_ / kAngleUnitsPerNotch;
    wheelRemainder_ -= rows * kAngleUnitsPerNotch;
    const QPoint at = event->position().toPoint();
    Event_MouseWheel(at.x(), at.y(), 0, rows);
    event->accept();
}

void LibraryDataGrid::focusInEvent(QFocusEvent* event) {
    ColumnResizeReorderDataGrid::focusInEvent(event);
    Event_GotFocus();
}

void LibraryDataGrid::focusOutEvent(QFocusEvent* event) {
    ColumnResizeReorderDataGrid::focusOutEvent(event);
    Event_LostFocus();
}
