// Which of the rack's menu commands the state allows, decided each time the menus are about
// to be used: the menu bar disables every command item first, so an item whose condition
// fails stays disabled. Also retitles the two library update items after the selected source
// and ticks the shown devices and full screen.
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "deck/QuendalF.h"
#include "library/sources/iBaseLibrary.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/RackDeviceCanvas.h"
#include "roles/audio/AudioEnvironment.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

namespace {

// Adds to a menu in which every command starts disabled: each block below tests one condition and
// enables the items it allows, and Enable skips an item that does not exist. The conditions come
// from the keyboard focus, the grid's selection, the decks' loading and playing state, the devices
// shown and the audio environment. Several mirror the tests the command handlers make themselves,
// so the two must be changed together.
void Enable(Menu& menu, const char* name, int index = MenuItem::kNoIndex) {
    if (MenuItem* item = menu.Item(QString::fromLatin1(name), index))
        item->setEnabled(true);
}

} // namespace

void RackMainWindow::Event_EnableMenuItems(Menu& menu) {
    Enable(menu, "AboutMenuItem");
    Enable(menu, "GeneralPreferencesMenuItem");
    Enable(menu, "OutputPreferencesMenuItem");

    // The same two focus places that SelectInGrid accepts. The grid's own focus is kept because
    // loading tracks below needs it alone.
    const bool gridHasFocus = Get<QWidget>(QStringLiteral("RackLibraryDataGrid")).hasFocus();
    if (gridHasFocus || Get<QWidget>(QStringLiteral("RackSourcesTreeView")).hasFocus()) {
        Enable(menu, "EditSelectAllMenuItem");
        Enable(menu, "EditSelectNoneMenuItem");
    }
    if (RackDeviceCanvas* library = RackDevices(2); library && !library->Hidden()) {
        Enable(menu, "SwitchToFindMenuItem");
        Enable(menu, "SwitchToSourcesListMenuItem");
        Enable(menu, "SwitchToTracksListMenuItem");
    }
    Enable(menu, "SwitchToCurrentCDPlayerMenuItem");

    const std::shared_ptr<iBaseLibrary> source = SelectedLibrary();
    // No selected library counts as no device, which gives the iTunes titles and matches
    // UpdateSelectedLibrary, where that case updates the iTunes library.
    const bool device = source && source->IsDeviceLibrary();
    if (MenuItem* check = menu.Item(QStringLiteral("CheckForiTunesChangesMenuItem")))
        check->setText(device ? ModLocalisation::Text_Menu_CheckForiPodChanges()
                              : ModLocalisation::Text_Menu_CheckForiTunesChanges());
    if (MenuItem* reimport = menu.Item(QStringLiteral("ReImportAllFromiTunesMenuItem")))
        reimport->setText(device ? ModLocalisation::Text_Menu_ReimportAllFromiPod()
                                 : ModLocalisation::Text_Menu_ReimportAllFromiTunes());
    // One loading deck is enough to block both library updates here and quitting further down.
    const bool noDeckLoading = NoCDPlayerIsLockedWhilstLoading();
    if (noDeckLoading) {
        Enable(menu, "CheckForiTunesChangesMenuItem");
        Enable(menu, "ReImportAllFromiTunesMenuItem");
    }

    if (gridHasFocus &&
        Get<LibraryGridControl>(QStringLiteral("RackLibraryDataGrid")).SelectedRowCount() > 0) {
        Enable(menu, "LoadSelectedTracksMenuItem");
        Enable(menu, "AppendSelectedTracksMenuItem");
        // Each deck is judged by itself, so one that loads does not block the others. With deck 1
        // idle, deck 2 playing, deck 3 hidden and deck 4 loading, Load is enabled for deck 1 and
        // Append for decks 1 and 2.
        for (int deck = 1; deck <= 4; ++deck) {
            const QuendalF& player = Deck(deck);
            if (player.Hidden() || player.props.LockedWhilstLoading)
                continue;
            // A playing deck takes appended tracks but no new list.
            if (!player.props.IsPlaying)
                Enable(menu, "LoadSelectedTracksSubMenuItem", deck);
            Enable(menu, "AppendSelectedTracksSubMenuItem", deck);
        }
    }

    // The items are numbered from 0 without gaps: the first index that has no item ends the loop.
    for (int index = 0; MenuItem* column = menu.Item(QStringLiteral("SongLibraryMenuItem"), index); ++index)
        column->setEnabled(true);

    // Tests two neighbouring decks, 1 and 2 or 3 and 4. A stuttering deck counts as busy even when
    // it is not playing.
    const auto pairIsStill = [this](int first) {
        for (int deck = first; deck <= first + 1; ++deck)
            if (Deck(deck).props.IsPlaying || Deck(deck).props.IsStuttering)
                return false;
        return true;
    };
    // Minimising is offered only for a device that is shown; a hidden one can only be brought
    // back.
    const auto enableView = [this, &menu](int index) {
        Enable(menu, "ViewDeviceMenuItem", index);
        if (RackDeviceCanvas* shown = RackDevices(index); shown && !shown->Hidden())
            Enable(menu, "ViewDeviceMinimisedMenuItem", index);
    };
    // Devices 1 and 3 depend on deck pairs 1-2 and 3-4: while either deck of a pair is busy, its
    // device can be neither hidden nor minimised from the menu. Device 2 has no such condition.
    if (pairIsStill(1))
        enableView(1);
    enableView(2);
    if (pairIsStill(3))
        enableView(3);
    if (Subsystems::Current().audioEnvironment->UsesInternalMixerAndCrossfader()) {
        enableView(4);
        enableView(5);
    }
    // Ticks are only set here, never cleared. They are set for shown devices even when the item
    // stays disabled, and SwitchDevice reads them to choose between Hide and Show.
    for (int index = 1; index <= 5; ++index)
        if (RackDeviceCanvas* shown = RackDevices(index); shown && !shown->Hidden())
            if (MenuItem* item = menu.Item(QStringLiteral("ViewDeviceMenuItem"), index))
                item->SetChecked(true);

    // The same condition under which _FileQuit_Action asks its question instead of refusing at
    // once.
    if (noDeckLoading)
        Enable(menu, "FileQuit");
    if (MenuItem* fullScreen = menu.Item(QStringLiteral("FullScreenMenuItem"))) {
        fullScreen->SetChecked(isFullScreen());
        fullScreen->setEnabled(true);
    }
}
