#pragma once
// A popup menu whose rows each keep a stored value, the row's tag, beside the text they
// show: a device shown by name but stored by unique ID, a channel shown from 1 but stored
// from 0. Rows and tags change only together, so every row has exactly one tag.
//
// Filling never selects a row: a box that had no selection keeps none, and no change of
// selection is reported while rows are added. Main thread only.
#include <QComboBox>
#include <QStringList>

#include <optional>

class ReturnSelectedRowTagPopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit ReturnSelectedRowTagPopupMenu(QWidget* parent = nullptr);

    // Appends a row showing `text` that stands for `tag`.
    void AddRow(const QString& text, const QString& tag);
    // Removes every row and tag. A box that had a selection reports the change to none.
    void RemoveAllRows();
    // The tags, one per row, in row order.
    const QStringList& RowTags() const { return myRowTagString; }

    // The selected row's tag; none without a selected row.
    std::optional<QString> SelectedStringValue() const;
    // The selected row's tag as a decimal number; none without a selected row or when
    // the tag is not a decimal number.
    std::optional<int> SelectedNumberValue() const;

private:
    QStringList myRowTagString;
};
