// The rack's menu commands: one handler per command item of the menu bar, bound by name. The
// search field serves Select All and Select None itself while it has the focus.
#include "core/AboutWindow.h"
#include "core/App.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/ModalHost.h"
#include "deck/QuendalF.h"
#include "library/iPlaylistInfoHolder.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/RackDeviceCanvas.h"
#include "roles/library/iTunesLibrary.h"
#include "roles/prefswindows/PreferenceWindows.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

namespace {
// Carries out the rack's menu commands. AddMenuHandlers ties each item name to a member function,
// and the menu calls that function with the item's index when the command is chosen. Handlers act
// on the library controls, found by the names below, on the rack devices, or on the shared windows
// and libraries. Work that could disturb a loading deck, such as quitting or updating a library,
// first asks NoCDPlayerIsLockedWhilstLoading. Most handlers return false even after doing their
// work; true comes from quitting that is refused and from LoadOrAppendSelectedTracks when it did
// nothing.
const QString kGrid = QStringLiteral("RackLibraryDataGrid");
const QString kTree = QStringLiteral("RackSourcesTreeView");
const QString kSearch = QStringLiteral("LibrarySearchNotifyingEditField");
} // namespace

void RackMainWindow::AddMenuHandlers() {
    Menu& menu = *Menu::Instance();
    // For items without an index: the int the menu passes is dropped. The handler pointer is
    // captured by value because the parameter is gone once bind returns, long before the command
    // is chosen.
    const auto bind = [this, &menu](const char* name, bool (RackMainWindow::*handler)()) {
        menu.AddMenuHandler(this, QString::fromLatin1(name),
                            [this, handler](int) { return (this->*handler)(); });
    };
    // For items that share one name and differ by index, such as one per deck or device; the
    // handler needs the index to know which was chosen.
    const auto bindIndexed = [this, &menu](const char* name, bool (RackMainWindow::*handler)(int)) {
        menu.AddMenuHandler(this, QString::fromLatin1(name),
                            [this, handler](int index) { return (this->*handler)(index); });
    };
    bind("AboutMenuItem", &RackMainWindow::_AboutMenuItem_Action);
    bind("OutputPreferencesMenuItem", &RackMainWindow::_OutputPreferencesMenuItem_Action);
    bindIndexed("SongLibraryMenuItem", &RackMainWindow::_SongLibraryMenuItem_Action);
    bind("GeneralPreferencesMenuItem", &RackMainWindow::_GeneralPreferencesMenuItem_Action);
    bindIndexed("ViewDeviceMenuItem", &RackMainWindow::_ViewDeviceMenuItem_Action);
    bindIndexed("ViewDeviceMinimisedMenuItem", &RackMainWindow::_ViewDeviceMinimisedMenuItem_Action);
    bind("FileQuit", &RackMainWindow::_FileQuit_Action);
    bind("EditSelectAllMenuItem", &RackMainWindow::_EditSelectAllMenuItem_Action);
    bind("EditSelectNoneMenuItem", &RackMainWindow::_EditSelectNoneMenuItem_Action);
    bindIndexed("LoadSelectedTracksSubMenuItem", &RackMainWindow::_LoadSelectedTracksSubMenuItem_Action);
    bindIndexed("AppendSelectedTracksSubMenuItem", &RackMainWindow::_AppendSelectedTracksSubMenuItem_Action);
    bind("CheckForiTunesChangesMenuItem", &RackMainWindow::_CheckForiTunesChangesMenuItem_Action);
    bind("ReImportAllFromiTunesMenuItem", &RackMainWindow::_ReImportAllFromiTunesMenuItem_Action);
    bind("SwitchToFindMenuItem", &RackMainWindow::_SwitchToFindMenuItem_Action);
    bind("SwitchToTracksListMenuItem", &RackMainWindow::_SwitchToTracksListMenuItem_Action);
    bind("SwitchToSourcesListMenuItem", &RackMainWindow::_SwitchToSourcesListMenuItem_Action);
    bind("SwitchToCurrentCDPlayerMenuItem", &RackMainWindow::_SwitchToCurrentCDPlayerMenuItem_Action);
    bind("FullScreenMenuItem", &RackMainWindow::_FullScreenMenuItem_Action);
}

bool RackMainWindow::_AboutMenuItem_Action() {
    ModalHost::ShowModalWindow(*AboutWindow::Instance());
    return false;
}

bool RackMainWindow::_OutputPreferencesMenuItem_Action() {
    Subsystems::Current().preferenceWindows->ShowOutputPreferences();
    return false;
}

// The index finds the menu item and the item's tag finds the column, so the two may differ: item 3
// with tag 7 toggles PrefsLibraryColumnShow[7]. A missing item changes nothing.
bool RackMainWindow::_SongLibraryMenuItem_Action(int index) {
    MenuItem* item = Menu::Instance()->Item(QStringLiteral("SongLibraryMenuItem"), index);
    if (!item)
        return false;
    // The tag indexes the column preferences: a tag outside them names no column.
    const int column = item->Tag();
    if (column < 0 || column >= ModPrefs::PrefsLibraryColumnShow.size())
        return false;
    // The new state is the inverse of the stored preference, not of the tick, so the preference
    // decides if the two ever disagree. It is stored before AddColumns, so the grid call already
    // runs with the new value in place.
    const bool show = !ModPrefs::PrefsLibraryColumnShow[column];
    ModPrefs::PrefsLibraryColumnShow[column] = show;
    item->SetChecked(show);
    Get<LibraryGridControl>(kGrid).AddColumns(0, 0);
    return false;
}

bool RackMainWindow::_GeneralPreferencesMenuItem_Action() {
    Subsystems::Current().preferenceWindows->ShowGeneralPreferences();
    return false;
}

namespace {

// Switches device `index` one way while item `index` of `name` is ticked, else the other; the
// device updates the tick itself.
void SwitchDevice(RackDeviceCanvas* device, const char* name, int index,
                  void (RackDeviceCanvas::*whenTicked)(), void (RackDeviceCanvas::*otherwise)()) {
    // The tick is read as the present state and the opposite is done: a ticked
    // "ViewDeviceMenuItem" hides its device, a ticked "ViewDeviceMinimisedMenuItem" maximises it.
    // Without the item or the device nothing happens.
    MenuItem* item = Menu::Instance()->Item(QString::fromLatin1(name), index);
    if (item && device)
        (device->*(item->Checked() ? whenTicked : otherwise))();
}

} // namespace

bool RackMainWindow::_ViewDeviceMenuItem_Action(int index) {
    SwitchDevice(RackDevices(index), "ViewDeviceMenuItem", index, &RackDeviceCanvas::Hide,
                 &RackDeviceCanvas::Show);
    return false;
}

bool RackMainWindow::_ViewDeviceMinimisedMenuItem_Action(int index) {
    SwitchDevice(RackDevices(index), "ViewDeviceMinimisedMenuItem", index, &RackDeviceCanvas::Maximise,
                 &RackDeviceCanvas::Minimise);
    return false;
}

// Here true means that the program keeps running. While a deck loads it is returned without asking
// the user.
bool RackMainWindow::_FileQuit_Action() {
    // A deck half way through a load would be torn down under the song loader.
    if (!NoCDPlayerIsLockedWhilstLoading())
        return true;
    MessageDialog question;
    question.icon = MessageDialog::Icon::Caution;
    question.message = ModLocalisation::Text_AreYouSureYouWantToQuit();
    question.actionCaption = ModLocalisation::Text_Quit();
    question.cancelCaption = ModLocalisation::Text_Cancel();
    // Only the Quit button gives false and lets the program end; any other result of the dialog
    // counts as staying.
    return ModalHost::ShowMessageDialog(question) != MessageDialogButton::Action;
}

// With the focus in neither the grid nor the sources list the selection stays as it is.
void RackMainWindow::SelectInGrid(bool all) {
    auto& grid = Get<QWidget>(kGrid);
    if (!grid.hasFocus()) {
        if (!Get<QWidget>(kTree).hasFocus())
            return;
        // From the sources list the focus moves to the grid as well, which Event_EnableMenuItems
        // requires before it enables loading or appending the tracks just selected.
        grid.setFocus(Qt::OtherFocusReason);
    }
    auto& control = Get<LibraryGridControl>(kGrid);
    if (all)
        control.SelectAll();
    else
        control.SelectNone();
}

bool RackMainWindow::_EditSelectAllMenuItem_Action() {
    SelectInGrid(true);
    return false;
}

bool RackMainWindow::_EditSelectNoneMenuItem_Action() {
    SelectInGrid(false);
    return false;
}

// The item's index is the deck number, 1 to 4, as Event_EnableMenuItems enables them. The result
// is passed on unchanged: true when no row was selected or the deck was loading.
bool RackMainWindow::_LoadSelectedTracksSubMenuItem_Action(int deck) {
    return LoadOrAppendSelectedTracks(deck, false);
}

bool RackMainWindow::_AppendSelectedTracksSubMenuItem_Action(int deck) {
    return LoadOrAppendSelectedTracks(deck, true);
}

// Null has three causes: a sources list without nodes, no selected holder, or a holder without a
// library. Callers treat them alike.
std::shared_ptr<iBaseLibrary> RackMainWindow::SelectedLibrary() const {
    const auto& tree = Get<SourcesTreeControl>(kTree);
    if (tree.RootNodeCount() < 1)
        return nullptr;
    const std::shared_ptr<const iPlaylistInfoHolder> holder = tree.SelectedHolder();
    return holder ? holder->Library : nullptr;
}

void RackMainWindow::UpdateSelectedLibrary(uint32_t whereFrom) {
    // Tested again although the menu items are disabled during a load: they were enabled from the
    // state at that moment, and a deck may have started loading since.
    if (!NoCDPlayerIsLockedWhilstLoading())
        return;
    // The shared pointer keeps the library alive during the update even if the selection changes
    // meanwhile. A selected library that is not a device's falls through to the iTunes library
    // below, just as no selection does.
    if (const std::shared_ptr<iBaseLibrary> library = SelectedLibrary();
        library && library->IsDeviceLibrary()) {
        // A phone's library may fetch the phone's database first.
        library->UpdateFromFile(ImportCaller(whereFrom), true);
        return;
    }
    // Without an iTunes library the command does nothing.
    if (iTunesLibrary* iTunes = Subsystems::Current().iTunes.get())
        iTunes->UpdateFromFile(whereFrom);
}

bool RackMainWindow::_CheckForiTunesChangesMenuItem_Action() {
    // The caller's kind travels as a plain number because the iTunes library takes it so;
    // UpdateSelectedLibrary turns it back into an ImportCaller for a device library.
    UpdateSelectedLibrary(uint32_t(ImportCaller::MenuCheckForChanges));
    return false;
}

bool RackMainWindow::_ReImportAllFromiTunesMenuItem_Action() {
    UpdateSelectedLibrary(uint32_t(ImportCaller::MenuReimport));
    return false;
}

bool RackMainWindow::_SwitchToFindMenuItem_Action() {
    Get<QWidget>(kSearch).setFocus(Qt::ShortcutFocusReason);
    return false;
}

bool RackMainWindow::_SwitchToTracksListMenuItem_Action() {
    Get<QWidget>(kGrid).setFocus(Qt::ShortcutFocusReason);
    return false;
}

bool RackMainWindow::_SwitchToSourcesListMenuItem_Action() {
    Get<QWidget>(kTree).setFocus(Qt::ShortcutFocusReason);
    return false;
}

bool RackMainWindow::_SwitchToCurrentCDPlayerMenuItem_Action() {
    // Passes the current deck back in, so the command moves the focus without choosing another
    // deck.
    SetCurrentTabbableControl(CurrentCDPlayer());
    return false;
}

bool RackMainWindow::_FullScreenMenuItem_Action() {
    // Toggles from the window's actual state rather than the stored preference; SetIsFullScreen
    // then stores the choice.
    SetIsFullScreen(!isFullScreen());
    return false;
}
