/*
 * Paints one cell at a time without calling the base class, so nothing of the standard item
 * drawing appears. The highlight goes down first, then either the picture or the elided text over
 * it, both read from the row the model returns.
 */
#include "library/grid/LibraryGridCellDelegate.h"

#include "library/grid/LibraryGridCells.h"
#include "library/grid/LibraryGridModel.h"

#include <QPainter>

namespace {
constexpr int kSideIndent = 3; // pixels
constexpr int kTopIndent = 1;  // pixels
} // namespace

// The model is held by reference and must outlive every paint.
LibraryGridCellDelegate::LibraryGridCellDelegate(const LibraryGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void LibraryGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.highlight());
    // Qt's row 0 is the model's row 1. The reference lasts through this paint because no other row
    // is asked for.
    const LibraryGridRow& row = model_.Row(index.row() + 1);
    const size_t column = size_t(index.column());
    // A row that could not be filled has no cells and stops here, with its highlight already
    // drawn.
    if (column >= row.cells.size())
        return;
    const LibraryGridCell& cell = row.cells[column];
    if (cell.picture != nullptr) {
        // The size is in logical pixels, as option.rect is: a 32-pixel picture at ratio 2 counts
        // as 16.
        const QSize size = cell.picture->deviceIndependentSize().toSize();
        const QPoint corner(option.rect.left() + (option.rect.width() - size.width()) / 2,
                            option.rect.top() + (option.rect.height() - size.height()) / 2);
        painter->drawPixmap(corner, *cell.picture);
        return;
    }
    if (cell.text.isEmpty())
        return;
    const QRect area = option.rect.adjusted(kSideIndent, kTopIndent, -kSideIndent, 0);
    // Set before fontMetrics() is read, so the text is measured in the font it is drawn in.
    painter->setFont(model_.CellFont());
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : model_.CellColour());
    const QString shown = LibraryGridCells::ElidedCellText(painter->fontMetrics(), cell.text, area.width());
    painter->drawText(area,
                      int(LibraryGridModel::QtAlignment(model_.Column(index.column() + 1).alignment) |
                          Qt::AlignVCenter | Qt::TextSingleLine),
                      shown);
}
