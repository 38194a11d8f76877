#pragma once
// What the iTunes and iPods panes share: their first two groups. Whether the source is looked
// at for updates when the program starts and whether the user is asked before they load; which
// analysed values (start point, auto gain, BPM, precise BPM) are written back to the source, and
// into which of its track fields the precise BPM goes. The field popup lists the library columns
// that can receive found values and stores the chosen column's iTunes field name.
#include "prefswindows/general/GeneralPrefsPane.h"

#include <array>

class GeneralPrefsSourcePane : public GeneralPrefsPane {
public:
    // The two groups' controls and the preferences they edit.
    struct SourceControls {
        // updates at start, prompt, save start point, auto gain, BPM, precise BPM
        std::array<std::pair<const char*, bool*>, 6> boxes;
        const char* fieldText;
        const char* fieldPopup;
        QString* field;
    };

    // Fills the field popup; no row is selected until the pane loads.
    void SavePreciseBPMUseFieldPopupMenu_Open();
    // The field's label and popup are usable only while precise values are saved; the popup
    // keeps its row either way.
    void SavePreciseBPMCheckBox_Action();

protected:
    GeneralPrefsSourcePane(GeneralPrefsNeighbours& neighbours,
                           std::span<const GeneralPrefsPaneLayout::Control> layout,
                           const SourceControls& source, QWidget* parent);

    void LoadSourcePreferences();
    // Stores the field of the selected row, whether the popup is usable or not.
    void SaveSourcePreferences();

private:
    const char* PreciseBPMBox() const { return source_.boxes.back().first; }

    SourceControls source_;
};
