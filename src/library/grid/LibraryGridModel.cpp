/*
 * Serves rows to the view and the cell delegate through Row, which fills a row on first request
 * and keeps it in the cache. Changes to rows or columns drop the cached rows and signal the view,
 * which then asks again and so runs the filler for what it draws.
 */
#include "library/grid/LibraryGridModel.h"

LibraryGridModel::LibraryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void LibraryGridModel::SetRows(int rows) {
    // Rows removed and inserted rather than a reset, which would give the columns their
    // default widths again.
    cache_.clear();
    // Qt's ranges include their last row, so an empty range cannot be announced and both halves
    // are guarded. rows_ changes between begin and end, as Qt requires.
    if (rows_ > 0) {
        beginRemoveRows({}, 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }
    if (rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
}

void LibraryGridModel::SetColumns(std::vector<LibraryGridColumnLook> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    cache_.clear();
    endResetModel();
}

// No signal is sent, so new fonts and colours show only when the view next repaints.
void LibraryGridModel::SetCellStyle(const QFont& font, const QColor& colour) {
    cellFont_ = font;
    cellColour_ = colour;
}

void LibraryGridModel::SetHeaderFont(const QFont& font) {
    headerFont_ = font;
}

// Use the returned reference before the next call: a later fill may move or clear the cached rows,
// and so do the methods that drop them.
const LibraryGridRow& LibraryGridModel::Row(int row) const {
    if (const auto found = cache_.constFind(row); found != cache_.constEnd())
        return *found;
    static const LibraryGridRow blank;
    LibraryGridRow filled;
    if (!filler_ || !filler_(row, filled))
        return blank;
    // Dropped whole now and then: the rows on screen come back at their next draw.
    if (cache_.size() >= kCachedRows)
        cache_.clear();
    return *cache_.insert(row, std::move(filled));
}

void LibraryGridModel::InvalidateRow(int row) {
    cache_.remove(row);
    // Row 5 here is Qt's row 4. A row out of range is only removed from the cache, since an index
    // for it would be invalid.
    if (row >= 1 && row <= rows_ && !columns_.empty())
        emit dataChanged(index(row - 1, 0), index(row - 1, int(columns_.size()) - 1));
}

void LibraryGridModel::DropRows() {
    cache_.clear();
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

int LibraryGridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int LibraryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LibraryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const LibraryGridRow& row = Row(index.row() + 1);
    const size_t column = size_t(index.column());
    // A row that could not be filled has no cells and gives an empty value.
    return column < row.cells.size() ? QVariant(row.cells[column].text) : QVariant();
}

QVariant LibraryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size())
        return {};
    const LibraryGridColumnLook& column = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::TextAlignmentRole:
        // The combined flags are wrapped by fromValue so that the variant holds a Qt::Alignment.
        return QVariant::fromValue(QtAlignment(column.headerAlignment) | Qt::AlignVCenter);
    case Qt::FontRole:
        return headerFont_;
    default:
        return {};
    }
}

Qt::Alignment LibraryGridModel::QtAlignment(int code) {
    switch (code) {
    case 1:
        return Qt::AlignHCenter;
    case -1:
        return Qt::AlignRight;
    // Code 10 lands here, as does any code other than 1 and -1.
    default:
        return Qt::AlignLeft;
    }
}
