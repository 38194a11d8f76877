#pragma once
// Draws the library grid's cells straight from the model's filled rows: the text in the
// library font and colour, 3 pixels in from either side and 1 from the top, aligned as its
// column; a picture cell's picture centred. Selected rows take the palette's highlight.
#include <QStyledItemDelegate>

class LibraryGridModel;

class LibraryGridCellDelegate : public QStyledItemDelegate {
public:
    LibraryGridCellDelegate(const LibraryGridModel& model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const LibraryGridModel& model_;
};
