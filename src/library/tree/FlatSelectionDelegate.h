#pragma once
// Draws a tree's items without the style's own selection panel and focus frame: the tree paints
// a selected row in one colour across its whole width (TreeView::drawRow), and the style's
// shaded panel and frame over the item made it lighter, so that its white text read at 4:1.
// A selected item's text keeps the palette's highlighted-text colour.
#include <QStyledItemDelegate>

class FlatSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
