#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"

#include <QSignalBlocker>

#include <algorithm>

ReturnSelectedRowTagPopupMenu::ReturnSelectedRowTagPopupMenu(QWidget* parent) : QComboBox(parent) {}

void ReturnSelectedRowTagPopupMenu::AddRow(const QString& text, const QString& tag) {
    // QComboBox selects row 0 by itself when the first row arrives: put the selection
    // back, with nothing told of the brief change.
    const int selected = currentIndex();
    const QSignalBlocker blocker(this);
    addItem(text);
    myRowTagString.append(tag);
    setCurrentIndex(selected);
}

void ReturnSelectedRowTagPopupMenu::RemoveAllRows() {
    myRowTagString.clear();
    clear();
}

std::optional<QString> ReturnSelectedRowTagPopupMenu::SelectedStringValue() const {
    const int row = currentIndex();
    if (row < 0 || row >= myRowTagString.size())
        return std::nullopt;
    return myRowTagString.at(row);
}

std::optional<int> ReturnSelectedRowTagPopupMenu::SelectedNumberValue() const {
    const std::optional<QString> tag = SelectedStringValue();
    if (!tag)
        return std::nullopt;
    // Only plain decimal digits: no sign, blanks or other bases.
    if (tag->isEmpty() ||
        !std::all_of(tag->begin(), tag->end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int value = tag->toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}
