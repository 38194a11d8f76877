/*
 * Shows caution messages with a single OK button: the public functions choose the localised texts,
 * and showCaution adds the shared icon and caption before handing the dialog to ModalHost.
 */
#include "prefs/PrefsDialogs.h"

#include "core/MessageDialog.h"
#include "core/ModalHost.h"
#include "texts/ModLocalisation.h"

namespace PrefsDialogs {

namespace {

void showCaution(const QString& title, const QString& message) {
    MessageDialog dialog;
    dialog.icon = MessageDialog::Icon::Caution;
    dialog.title = title;
    dialog.message = message;
    dialog.actionCaption = ModLocalisation::Text_OK();
    ModalHost::ShowMessageDialog(dialog);
}

} // namespace

// The mode is not range-checked: 2 gives the first pair of texts, 3 the second.
void ShowOutputDeviceMissing(int outputMode) {
    using namespace ModLocalisation;
    // Modes 1 and 2 play to one device; modes 3 and 4 to several.
    if (outputMode <= 2)
        showCaution(Text_Out_OutputDeviceMissing(), Text_Out_ThePrevDeviceNotAvailable());
    else
        showCaution(Text_Out_OutputDevicesMissing(), Text_Out_APrevDeviceNotAvailable());
}

void ShowiTunesLibraryMissing() {
    showCaution(QString(), ModLocalisation::Text_Prefs_iTunesLibraryMissingSelectLibrary());
}

} // namespace PrefsDialogs
