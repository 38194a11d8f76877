// The output preferences window's own logic around the output settings: loading them,
// checking the page shown, storing it and what OK does after a change.
#include "audio/ModOutputs.h"
#include "core/MessageDialog.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "prefswindows/output/OutputSettingControls.h"
#include "roles/audio/AudioEnvironment.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackFollowUps.h"
#include "texts/ModLocalisation.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace {

using OutputSettingControls::Row;
using OutputSettingControls::Rows;

ReturnSelectedRowTagPopupMenu& PopupOf(const ControlRegistry& controls, const Row& row) {
    return controls.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(row.popup), row.index);
}

} // namespace

void OutputPreferencesWindow::GetOutputPreferences() {
    PreviouslyUsingInternalMixerAndCrossfader =
        ModPrefs::PrefsLoaded && environment_.Exists() && environment_.UsesInternalMixerAndCrossfader();
    for (const Row& row : Rows()) {
        if (row.device == nullptr)
            continue;
        auto& popup = controls_.Get<OutputDevicesPopupMenu>(QString::fromLatin1(row.popup), row.index);
        {
            // The window is only ever hidden, so the popups still hold the last visit's
            // choices: the device list is read again and the stored device selected afresh.
            const QSignalBlocker quiet(popup);
            popup.AddOutputDevicesToPopupMenu();
            if (!row.device->isEmpty()) {
                ModLogging::LogInfoEvent(QStringLiteral("About to set popup for ") + row.deviceSettingName +
                                         QStringLiteral(" of ") + *row.device);
                popup.SetDeviceIndex(*row.device);
            }
        }
        // Refills the channel popups from the stored channels whether or not the row
        // changed: a cancelled visit's channel choices must not come back. A stored device
        // that is missing leaves the popup without a selection and its channels empty.
        DeviceChanged(popup);
    }
}

bool OutputPreferencesWindow::TestSetOutputPreferences(bool& requiresEmptyingCDPlayers) {
    for (const Row& row : Rows()) {
        const bool onPageShown = row.page == tabPanel_->currentIndex();
        const ReturnSelectedRowTagPopupMenu& popup = PopupOf(controls_, row);
        if (row.device != nullptr) {
            const std::optional<QString> chosen = popup.SelectedStringValue();
            if (!chosen) {
                if (!onPageShown)
                    continue;
                ModMsgBox::ErrorMessageBox(ModLocalisation::Text_Out_YouMustSelectAnOutputDevice());
                return false;
            }
            if (onPageShown && *chosen != *row.device)
                requiresEmptyingCDPlayers = true;
            continue;
        }
        const std::optional<int> chosen = popup.SelectedNumberValue();
        if (onPageShown && chosen && *chosen != *row.channel)
            requiresEmptyingCDPlayers = true;
    }
    if (ModOutputs::OutputMode != tabPanel_->currentIndex() + 1)
        requiresEmptyingCDPlayers = true;
    return true;
}

void OutputPreferencesWindow::SetOutputPreferences() {
    for (const Row& row : Rows()) {
        const ReturnSelectedRowTagPopupMenu& popup = PopupOf(controls_, row);
        if (row.device != nullptr) {
            if (const std::optional<QString> chosen = popup.SelectedStringValue()) {
                *row.device = *chosen;
                ModLogging::LogInfoEvent(QStringLiteral("Set ") + row.deviceSettingName +
                                         QStringLiteral(" to ") + *chosen);
            }
        } else if (const std::optional<int> chosen = popup.SelectedNumberValue()) {
            *row.channel = *chosen;
            if (row.alsoChannel != nullptr)
                *row.alsoChannel = *chosen;
        }
    }
    ModOutputs::OutputMode = tabPanel_->currentIndex() + 1;
}

bool OutputPreferencesWindow::ADeckHoldsATrack() const {
    for (int deck = 1; deck <= 4; ++deck) {
        if (environment_.MovieIsLoaded(deck))
            return true;
    }
    return false;
}

bool OutputPreferencesWindow::UserAgreesToEmptyTheDecks() const {
    MessageDialog question;
    question.icon = MessageDialog::Icon::Caution;
    question.message = ModLocalisation::Text_Prefs_YourPreferenceChangesWillRequireAllCDPlayersToBeEmptied();
    question.actionCaption = ModLocalisation::Text_EmptyAllCDPlayers();
    question.cancelCaption = ModLocalisation::Text_Cancel();
    return ModalHost::ShowMessageDialog(question) == MessageDialogButton::Action;
}

void OutputPreferencesWindow::OKButton_Action() {
    bool requiresEmptyingCDPlayers = false;
    if (!TestSetOutputPreferences(requiresEmptyingCDPlayers))
        return;
    // While start-up loads the preferences there are no decks and no environment yet.
    const bool followUps = requiresEmptyingCDPlayers && ModPrefs::PrefsLoaded;
    if (followUps && ADeckHoldsATrack() && !UserAgreesToEmptyTheDecks())
        return;
    SetOutputPreferences();
    if (followUps && ModPrefs::myRack() != nullptr) {
        for (int deck = 1; deck <= 4; ++deck)
            rack_.EmptyCDPlayer(deck);
        rack_.SuggestVUTimerStop();
        environment_.InitialiseAmbiro(true);
    }
    ShowOrHideMixerAndCrossfader();
    accept();
}

// Modes 1 and 3 mix on screen, modes 2 and 4 do not: the devices follow when OK moved the
// mode from one group to the other.
void OutputPreferencesWindow::ShowOrHideMixerAndCrossfader() {
    if (!ModPrefs::PrefsLoaded || ModPrefs::myRack() == nullptr || !environment_.Exists())
        return;
    const bool uses = environment_.UsesInternalMixerAndCrossfader();
    if (uses == PreviouslyUsingInternalMixerAndCrossfader)
        return;
    using namespace RackControls;
    if (uses) {
        ModLogging::LogInfoEvent(QStringLiteral("showing mixer and crossfader"));
        rack_.ShowRackDevice(RackDeviceCrossfaders, 1);
        rack_.ShowRackDevice(RackDeviceInternalMixers, 1);
    } else {
        ModLogging::LogInfoEvent(QStringLiteral("Hiding mixer and crossfader"));
        rack_.HideRackDevice(RackDeviceCrossfaders, 1);
        rack_.HideRackDevice(RackDeviceInternalMixers, 1);
    }
    ModLogging::LogInfoEvent(QStringLiteral("About to refresh window"));
    rack_.RefreshRack();
    ModLogging::LogInfoEvent(QStringLiteral("Refreshed window"));
}
