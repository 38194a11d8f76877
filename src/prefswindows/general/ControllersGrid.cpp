/*
 * Keeps a table of texts in an item model and lets an owner paint over it and hear its clicks
 * through callbacks. The constructor fixes the columns and installs the delegate that calls the
 * paint callbacks; rows come only from AddRow. Texts and alignments live in the model's items,
 * where the delegate reads them at each paint. Cell methods look up existing items, so a row must
 * be added before its cells are used, and columns must lie within the constructor's list.
 */
#include "prefswindows/general/ControllersGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace {

constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Paints a cell as the list box's events describe it: background, the owner's background,
// then the owner's content or else the cell's text.
class OwnerPaintedCells : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent and deletes it, so the reference needs no ownership
    // of its own.
    explicit OwnerPaintedCells(ControllersGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        // Fills the copy with the cell's text, font and alignment from the model; PaintText relies
        // on them.
        initStyleOption(&cell, index);
        // The grid as a whole shows the focus, not its current cell.
        cell.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = cell.widget;
        QStyle* style = widget != nullptr ? widget->style() : grid_.style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

        const ControllersGrid::Cell where{index.row(), index.column(), cell.rect.size(),
                                          (cell.state & QStyle::State_Selected) != 0};
        // The owner draws in cell coordinates: for a cell at (120, 36), its (0, 0) lands there.
        // Intersecting keeps the clip already in force. The restore must come before PaintText,
        // which uses the cell's position in the view and would otherwise be shifted twice.
        painter->save();
        painter->translate(cell.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), cell.rect.size()), Qt::IntersectClip);
        if (grid_.CellBackgroundPaint)
            grid_.CellBackgroundPaint(*painter, where);
        // An unset callback counts as not painted, so the cell's text appears.
        const bool painted = grid_.CellTextPaint && grid_.CellTextPaint(*painter, where);
        painter->restore();
        if (!painted)
            PaintText(*painter, cell);
    }

private:
    static void PaintText(QPainter& painter, const QStyleOptionViewItem& cell) {
        const QPalette::ColorGroup group =
            (cell.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
        const QPalette::ColorRole role =
            (cell.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text;
        painter.save();
        painter.setFont(cell.font);
        painter.setPen(cell.palette.color(group, role));
        // Leaves 2 pixels free at each side and shortens the text to the same width: a 100-pixel
        // column has 96 for its text.
        const QRect inside = cell.rect.adjusted(2, 0, -2, 0);
        painter.drawText(inside, int(cell.displayAlignment),
                         cell.fontMetrics.elidedText(cell.text, Qt::ElideRight, inside.width()));
        painter.restore();
    }

    ControllersGrid& grid_;
};

} // namespace

ControllersGrid::ControllersGrid(const QList<int>& columnWidths, int rowHeight, QWidget* parent)
    : QTableView(parent), model_(new QStandardItemModel(0, int(columnWidths.size()), this)) {
    setModel(model_);
    setItemDelegate(new OwnerPaintedCells(*this));
    // Each column gets a heading item at once, because the model returns null for a heading never
    // set and AddRow, SetHeading and SetColumnAlignment use it unchecked.
    for (int column = 0; column < model_->columnCount(); ++column) {
        auto* heading = new QStandardItem;
        heading->setTextAlignment(kDefaultAlignment);
        model_->setHorizontalHeaderItem(column, heading);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Always shown, so the width left for the columns does not change when rows start to overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* headings = horizontalHeader();
    // Not clickable: a heading click neither sorts nor selects, nor shows a heading as sorted.
    headings->setSectionsClickable(false);
    headings->setSectionsMovable(false);
    headings->setSortIndicatorShown(false);
    headings->setHighlightSections(false);
    headings->setStretchLastSection(false);
    headings->setDefaultAlignment(kDefaultAlignment);
    headings->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < columnWidths.size(); ++column)
        headings->resizeSection(column, columnWidths.at(column));

    // Though hidden, this header still sets the row heights.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
}

int ControllersGrid::RowCount() const {
    return model_->rowCount();
}

void ControllersGrid::AddRow() {
    QList<QStandardItem*> cells;
    for (int column = 0; column < model_->columnCount(); ++column) {
        auto* cell = new QStandardItem;
        cell->setEditable(false);
        const QStandardItem* heading = model_->horizontalHeaderItem(column);
        // The heading doubles as the store of its column's alignment, so SetColumnAlignment works
        // before rows exist as well as after.
        cell->setTextAlignment(heading->textAlignment());
        cells << cell;
    }
    // The model takes ownership of the new items.
    model_->appendRow(cells);
}

void ControllersGrid::SetCellText(int row, int column, const QString& text) {
    model_->item(row, column)->setText(text);
}

QString ControllersGrid::CellText(int row, int column) const {
    return model_->item(row, column)->text();
}

void ControllersGrid::SetHeading(int column, const QString& text) {
    model_->horizontalHeaderItem(column)->setText(text);
}

QString ControllersGrid::Heading(int column) const {
    return model_->horizontalHeaderItem(column)->text();
}

void ControllersGrid::SetColumnAlignment(int column, Qt::Alignment alignment) {
    model_->horizontalHeaderItem(column)->setTextAlignment(alignment);
    for (int row = 0; row < model_->rowCount(); ++row)
        model_->item(row, column)->setTextAlignment(alignment);
}

int ControllersGrid::SelectedRow() const {
    // Whole-row, single selection leaves at most one entry here.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ControllersGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Other buttons, and presses below the last row, skip the callback but still reach the table
    // view.
    if (index.isValid() && event->button() == Qt::LeftButton && CellClick) {
        // Both positions are in viewport pixels, so scrolling needs no correction: a press at
        // (131, 40) in a cell at (120, 36) gives (11, 4).
        const QPoint inCell = event->position().toPoint() - visualRect(index).topLeft();
        CellClick(index.row(), index.column(), inCell.x(), inCell.y());
    }
    // Comes last, so during CellClick SelectedRow still gives the row selected before this press.
    QTableView::mousePressEvent(event);
}
