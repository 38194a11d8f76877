// The deck's start-point menu: its one item makes the deck's position the start point of its
// current track, after the user confirms.
#include "audio/environment/ModAmbiro.h"
#include "controls/popup/HCMenu.h"
#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "deck/ModConMenus.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QCursor>

namespace ModConMenus {

std::shared_ptr<HCMenu> StartTimeConMenu;

namespace {

// Whether a start point set by hand is to be written back to the track's library.
bool WrittenBack(const iBaseLibrary* library) {
    if (library == nullptr)
        return false;
    if (library->Kind() == LibrarySourceKind::iTunesLibraryFile)
        return ModPrefs::PrefsSongLibraryiTunesSaveStartPoint;
    return library->IsDeviceLibrary() && ModPrefs::PrefsSongLibraryiPodsSaveStartPoint;
}

} // namespace

void InitialiseStartTimeConMenu() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    const DeckProperties& deck =
        rack->Checked<QuendalF>(RackControls::CDPlayer, rack->lastContextualMenuIndex).props;
    StartTimeConMenu = std::make_shared<HCMenu>();
    StartTimeConMenu->FontSize = ModPrefs::PrefsDisplayFontSizeSongLoadMenus;
    auto item = std::make_shared<ConItem>(ModLocalisation::Text_SetAsDefaultStartPoint());
    // A playing deck has no fixed position to take.
    item->Enabled = deck.IsPaused || deck.IsCued || deck.IsStuttering;
    StartTimeConMenu->AddItem(std::move(item));
}

void MouseDownStartTimeConMenu() {
    if (!StartTimeConMenu)
        return;
    const QPoint mouse = QCursor::pos();
    if (const HCMenu* chosen = StartTimeConMenu->Open(mouse.x(), mouse.y()))
        StartTimeConMenuAction(chosen->SelectedItem);
}

void StartTimeConMenuAction(int) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    MessageDialog confirmation;
    confirmation.icon = MessageDialog::Icon::Caution;
    confirmation.message = ModLocalisation::Text_AreYouSureNewDefaultStartPoint();
    confirmation.actionCaption = ModLocalisation::Text_SetStartPoint();
    confirmation.cancelCaption = ModLocalisation::Text_Cancel();
    if (ModalHost::ShowMessageDialog(confirmation) != MessageDialogButton::Action)
        return;
    const int deck = rack->lastContextualMenuIndex;
    const std::shared_ptr<CDPlayerPlaylist>& list =
        rack->Checked<QuendalF>(RackControls::CDPlayer, deck).props.myPlaylist;
    const std::shared_ptr<CDPlayerTrack> track = list ? list->CurrentTrack() : nullptr;
    if (!track) {
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_UnableToSetDefaultStartPoint());
        return;
    }
    // Read now, after the confirmation: the master player's position, not a stutter loop's.
    const auto seconds = float(ModAmbiro::CheckedAmbiro().GetPosition(deck));
    if (!track->SetStartPoint(seconds)) {
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_UnableToSetDefaultStartPoint());
        return;
    }
    if (auto* grid = rack->Find<RackLibraryGrid>(RackControls::RackLibraryDataGrid))
        grid->UpdateCalculatedValues(track->UniqueID, false, false, true);
    if (WrittenBack(track->myiLibrary.get()))
        track->StartPointIsDirty = true;
}

} // namespace ModConMenus
