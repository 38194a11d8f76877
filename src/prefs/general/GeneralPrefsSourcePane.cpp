/*
 * Moves one song source's value saving settings between memory and the controls of its pane. The
 * SourceControls given at construction names the controls and points at the settings, so the same
 * load and save code serves whichever source it describes. The precise BPM box governs whether the
 * field popup and its label are enabled.
 */
#include "prefs/general/GeneralPrefsSourcePane.h"

#include "prefs/output/ReturnSelectedRowTagPopupMenu.h"

#include <QCheckBox>
#include <QLabel>

GeneralPrefsSourcePane::GeneralPrefsSourcePane(GeneralPrefsNeighbours& neighbours,
                                               std::span<const GeneralPrefsPaneLayout::Control> layout,
                                               const SourceControls& source, QWidget* parent)
    : GeneralPrefsPane(neighbours, layout, parent), source_(source) {
    // The rows must exist before a load, which selects one of them by its tag.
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
    // Without a selected row the setting keeps its earlier value.
    if (const std::optional<QString> field = RowTagPopup(source_.fieldPopup).SelectedStringValue())
        *source_.field = *field;
}
