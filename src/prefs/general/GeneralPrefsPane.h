#pragma once
// What the three built panes share: their controls by name, built from their layout table, and
// the neighbours they service while loading.
#include "controls/ControlRegistry.h"
#include "prefs/general/GeneralPrefsNeighbours.h"
#include "prefs/general/GeneralPrefsPaneInterface.h"
#include "prefs/general/GeneralPrefsPaneLayout.h"

#include <optional>

class QCheckBox;
class QComboBox;

class GeneralPrefsPane : public GeneralPrefsPaneInterface {
public:
    const ControlRegistry& Controls() const { return controls_; }

protected:
    GeneralPrefsPane(GeneralPrefsNeighbours& neighbours,
                     std::span<const GeneralPrefsPaneLayout::Control> layout, QWidget* parent);

    QComboBox& Popup(const char* name) const;
    QCheckBox& CheckBox(const char* name) const;
    // Selects `row` when the popup has it, else `fallbackRow`.
    static void SelectRowOrFallback(QComboBox& popup, int row, int fallbackRow);
    // The selected row; none without a selection.
    static std::optional<int> SelectedRow(const QComboBox& popup);

    GeneralPrefsNeighbours& neighbours_;

private:
    ControlRegistry controls_;
};
