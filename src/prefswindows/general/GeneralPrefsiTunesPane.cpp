/*
 * Holds a working copy of the library file beside the controls the base class manages. Loading
 * takes the copy from the preferences, browsing replaces it, and testing checks it before saving
 * hands it to the neighbours and the preferences. A flag remembers whether browsing replaced it,
 * and the test turns that flag into a request for a new import. Cancelling needs no undo here, as
 * the next load overwrites both copy and flag.
 */
#include "prefswindows/general/GeneralPrefsiTunesPane.h"

#include "controls/StaticText.h"
#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "library/itunes/ModiTunes.h"
#include "library/itunes/iTunesFileReadLibrary.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QAbstractButton>
#include <QFileDialog>

namespace {

// Box order matters at the end only: the last entry is the one that enables the field label and
// popup.
const GeneralPrefsSourcePane::SourceControls kiTunes{
    {{
        {"SongLibraryiTunesUpdateLaunchCheckBox", &ModPrefs::PrefsSongLibraryiTunesUpdateLaunch},
        {"SongLibraryiTunesUpdateChangedPromptCheckBox",
         &ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt},
        {"SongLibraryiTunesSaveStartPointCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveStartPoint},
        {"SongLibraryiTunesSaveAutoGainCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveAutoGain},
        {"SongLibraryiTunesSaveBPMCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveBPM},
        {"SongLibraryiTunesSavePreciseBPMCheckBox", &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM},
    }},
    "SongLibraryiTunesSavePreciseBPMUseFieldStaticText",
    "SongLibraryiTunesSavePreciseBPMUseFieldPopupMenu",
    &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField,
};

} // namespace

GeneralPrefsiTunesPane::GeneralPrefsiTunesPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsSourcePane(neighbours, GeneralPrefsPaneLayout::iTunesPane(), kiTunes, parent) {
    connect(&Controls().Get<QAbstractButton>(QStringLiteral("FindXMLLibraryButton")),
            &QAbstractButton::clicked, this, [this] { FindXMLLibraryButton_Action(); });
}

// Must follow each change of the working copy, as the text is not bound to it. A nil item shows
// the "none selected" text instead of a path.
void GeneralPrefsiTunesPane::ShowLibraryFile() {
    Controls()
        .Get<StaticText>(QStringLiteral("SongLibraryiTunesInstallationText"))
        .SetText(CurrentiTunesLibraryFolderItem.IsNil()
                     ? ModLocalisation::Text_Prefs_NoneSelected()
                     : ModiTunes::DisplayPath(CurrentiTunesLibraryFolderItem));
}

void GeneralPrefsiTunesPane::LoadPreferencesIntoPane() {
    CurrentiTunesLibraryFolderItem = ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem;
    // Without this reset, a file browsed for and then cancelled would still cause an import at the
    // next OK.
    ChoseLibraryFileSinceLoad = false;
    ShowLibraryFile();
    LoadSourcePreferences();
    neighbours_.TaskAllChannels();
}

QString GeneralPrefsiTunesPane::BrowseFolder() const {
    if (!CurrentiTunesLibraryFolderItem.IsNil()) {
        const FolderItem folder = CurrentiTunesLibraryFolderItem.Parent();
        // The library file itself may be gone while its folder remains, so only the folder is
        // tested. If that is missing too, the standard folder is used.
        if (folder.IsDirectory())
            return folder.AbsolutePath();
    }
    return iTunesFileReadLibrary::StandardLibraryFolder();
}

void GeneralPrefsiTunesPane::FindXMLLibraryButton_Action() {
    const QString folder = BrowseFolder();
    // Our own dialog rather than the desktop's: it runs through ModalHost like every window.
    QFileDialog dialog(window(), QString(), folder, QStringLiteral("*.xml *.XML"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (ModalHost::ShowModalWindow(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    const FolderItem file(chosen.first());
    // Tested again after the dialog, since a typed name or the name filter does not prove that the
    // file passes the library-file rule.
    if (!file.Exists() || !ModPrefs::isLibraryFile(file))
        return;
    // Only the pane changes here; the preference keeps the old file until SavePreferencesFromPane.
    CurrentiTunesLibraryFolderItem = file;
    ChoseLibraryFileSinceLoad = true;
    ShowLibraryFile();
}

bool GeneralPrefsiTunesPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) {
    using namespace ModLocalisation;
    if (CurrentiTunesLibraryFolderItem.IsNil()) {
        ModMsgBox::ErrorMessageBox(Text_Prefs_PleaseSelectAniTunesLibrary());
        return false;
    }
    // A file gone since it was chosen would fail the import and leave the library views empty.
    if (!ModPrefs::isLibraryFile(CurrentiTunesLibraryFolderItem) ||
        !CurrentiTunesLibraryFolderItem.Exists()) {
        ModMsgBox::ErrorMessageBox(Text_Prefs_UnableToFindiTunes());
        return false;
    }
    // Reached only with a usable file. The flag is raised but not cleared, so a request already in
    // the shared flags survives.
    if (ChoseLibraryFileSinceLoad)
        flags.PrefsChangeRequiresiTunesUpdate = true;
    return true;
}

void GeneralPrefsiTunesPane::SavePreferencesFromPane() {
    // Relies on the test having passed: neither the file's existence nor nil is checked again
    // here.
    neighbours_.SetiTunesLibraryFile(CurrentiTunesLibraryFolderItem);
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = CurrentiTunesLibraryFolderItem;
    SaveSourcePreferences();
}
