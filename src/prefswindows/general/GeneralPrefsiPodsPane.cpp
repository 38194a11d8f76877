/*
 * Ties the iPods pane's controls to static preferences, the shared ones through the base class's
 * table and the two connection boxes directly. Loading fills the controls and then sets which are
 * usable; saving copies them back. Edits stay in the controls until the window saves, which it
 * does once every pane has passed its test.
 */
#include "prefswindows/general/GeneralPrefsiPodsPane.h"

#include "prefs/ModPrefs.h"

#include <QCheckBox>

namespace {

// The entries are addresses, so loading and saving reach the current preferences, not copies. The
// precise BPM box must stay last: the base class finds it with boxes.back().
const GeneralPrefsSourcePane::SourceControls kiPods{
    {{
        {"SongLibraryiPodsUpdateLaunchCheckBox", &ModPrefs::PrefsSongLibraryiPodsUpdateLaunch},
        {"SongLibraryiPodsUpdateChangedPromptCheckBox", &ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt},
        {"SongLibraryiPodsSaveStartPointCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveStartPoint},
        {"SongLibraryiPodsSaveAutoGainCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveAutoGain},
        {"SongLibraryiPodsSaveBPMCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveBPM},
        {"SongLibraryiPodsSavePreciseBPMCheckBox", &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM},
    }},
    "SongLibraryiPodsSavePreciseBPMUseFieldStaticText",
    "SongLibraryiPodsSavePreciseBPMUseFieldPopupMenu",
    &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField,
};

constexpr const char* kDetect = "SongLibraryiPodsDetectWhenConnectedCheckBox";
constexpr const char* kImport = "SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox";

} // namespace

GeneralPrefsiPodsPane::GeneralPrefsiPodsPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsSourcePane(neighbours, GeneralPrefsPaneLayout::iPodsPane(), kiPods, parent) {
    connect(&CheckBox(kDetect), &QCheckBox::toggled, this,
            [this] { SongLibraryiPodsDetectWhenConnectedCheckBox_Action(); });
}

void GeneralPrefsiPodsPane::SongLibraryiPodsDetectWhenConnectedCheckBox_Action() {
    CheckBox(kImport).setEnabled(CheckBox(kDetect).isChecked());
}

void GeneralPrefsiPodsPane::LoadPreferencesIntoPane() {
    LoadSourcePreferences();
    CheckBox(kDetect).setChecked(ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected);
    CheckBox(kImport).setChecked(ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected);
    // With detection off in both box and preference, setChecked emits no toggled signal; this
    // direct call still disables the import box.
    SongLibraryiPodsDetectWhenConnectedCheckBox_Action();
    neighbours_.TaskAllChannels();
}

// Nothing here can be refused, and the untouched flags request no work after OK.
bool GeneralPrefsiPodsPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) {
    return true;
}

void GeneralPrefsiPodsPane::SavePreferencesFromPane() {
    SaveSourcePreferences();
    ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = CheckBox(kDetect).isChecked();
    ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected = CheckBox(kImport).isChecked();
}
