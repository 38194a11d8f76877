#include "prefswindows/general/GeneralPrefsSourcePane.h"

#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "library/ModLibraryColumns.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Each row shows a library column that can receive found values, by its menu text, and
// carries the column's iTunes field name.
void FillWithValueSavingFields(ReturnSelectedRowTagPopupMenu& popup) {
    popup.RemoveAllRows();
    const ModLibraryColumns::ColumnTable& columns = ModLibraryColumns::LibraryColumns();
    // Element 0 holds no column.
    for (size_t index = 1; index < columns.size(); ++index) {
        const LibraryColumn* column = columns[index].get();
        if (column != nullptr && column->CanBeUsedForSavingFoundValues)
            popup.AddRow(column->MenuText, column->iTunesAppleScriptName);
    }
}

// Selects the first row whose tag is `tag`, else row 0.
void SelectRowTagged(ReturnSelectedRowTagPopupMenu& popup, const QString& tag) {
    // Either case: a hand-edited "Composer" still means the composer field.
    const QStringList& tags = popup.RowTags();
    for (int row = 0; row < tags.size(); ++row) {
        if (tags.at(row).compare(tag, Qt::CaseInsensitive) == 0) {
            popup.setCurrentIndex(row);
            return;
        }
    }
    popup.setCurrentIndex(0);
}

} // namespace

GeneralPrefsSourcePane::GeneralPrefsSourcePane(GeneralPrefsNeighbours& neighbours,
                                               std::span<const GeneralPrefsPaneLayout::Control> layout,
                                               const SourceControls& source, QWidget* parent)
    : GeneralPrefsPane(neighbours, layout, parent), source_(source) {
    SavePreciseBPMUseFieldPopupMenu_Open();
    connect(&CheckBox(PreciseBPMBox()), &QCheckBox::toggled, this,
            [this] { SavePreciseBPMCheckBox_Action(); });
}

void GeneralPrefsSourcePane::SavePreciseBPMUseFieldPopupMenu_Open() {
    FillWithValueSavingFields(RowTagPopup(source_.fieldPopup));
}

void GeneralPrefsSourcePane::SavePreciseBPMCheckBox_Action() {
    const bool precise = CheckBox(PreciseBPMBox()).isChecked();
    Controls().Get<QLabel>(QString::fromLatin1(source_.fieldText)).setEnabled(precise);
    RowTagPopup(source_.fieldPopup).setEnabled(precise);
}

void GeneralPrefsSourcePane::LoadSourcePreferences() {
    for (const auto& [box, setting] : source_.boxes)
        CheckBox(box).setChecked(*setting);
    // The box's handler runs only when its value changed.
    SavePreciseBPMCheckBox_Action();
    SelectRowTagged(RowTagPopup(source_.fieldPopup), *source_.field);
}

void GeneralPrefsSourcePane::SaveSourcePreferences() {
    for (const auto& [box, setting] : source_.boxes)
        *setting = CheckBox(box).isChecked();
    if (const std::optional<QString> field = RowTagPopup(source_.fieldPopup).SelectedStringValue())
        *source_.field = *field;
}
