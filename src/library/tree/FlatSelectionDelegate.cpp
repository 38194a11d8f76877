/*
 * Rewrites a selected item's style option before painting, so that the item draws as an unselected
 * one with highlighted text.
 */
#include "library/tree/FlatSelectionDelegate.h"

void FlatSelectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            option->palette.setColor(group, QPalette::Text,
                                     option->palette.color(group, QPalette::HighlightedText));
    // Cleared last, because the test above still needs the selected flag.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
}
