/*
 * Builds a fixed-size pane from a layout table, then finds its controls by name and type and
 * translates between popup selections and row numbers.
 */
#include "prefs/general/GeneralPrefsPane.h"

#include <QCheckBox>
#include <QComboBox>

GeneralPrefsPane::GeneralPrefsPane(GeneralPrefsNeighbours& neighbours,
                                   std::span<const GeneralPrefsPaneLayout::Control> layout, QWidget* parent)
    : GeneralPrefsPaneInterface(parent), neighbours_(neighbours) {
    setFixedSize(kWidth, kHeight);
    GeneralPrefsPaneLayout::Build(*this, controls_, layout);
}

QComboBox& GeneralPrefsPane::Popup(const char* name) const {
    return controls_.Get<QComboBox>(QString::fromLatin1(name));
}

QCheckBox& GeneralPrefsPane::CheckBox(const char* name) const {
    return controls_.Get<QCheckBox>(QString::fromLatin1(name));
}

void GeneralPrefsPane::SelectRowOrFallback(QComboBox& popup, int row, int fallbackRow) {
    // With three entries, rows 0 to 2 are selected, while -1 or 3 selects fallbackRow, which is
    // not itself checked.
    popup.setCurrentIndex(row >= 0 && row < popup.count() ? row : fallbackRow);
}

std::optional<int> GeneralPrefsPane::SelectedRow(const QComboBox& popup) {
    const int row = popup.currentIndex();
    if (row < 0)
        return std::nullopt;
    return row;
}
