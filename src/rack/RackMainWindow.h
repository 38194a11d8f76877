#pragma once
// The rack: the program's one main window. Its content area (below the shared menu bar)
// is the rack's window: the five rack devices stacked in a scrolling canvas with the
// scroll bar at the right and the background filler below them, all 108 controls created
// from the rack's layout table. It keeps one deck current and moves the focus between
// decks with Tab; it is ModPrefs::myRack() from its creation to its Close. Sizes and
// positions in pixels of the content area. Main thread only.
#include "controls/ControlRegistry.h"
#include "core/MenuItemEnabler.h"
#include "rack/RackContextualMenus.h"
#include "rack/RackPlacement.h"
#include "rack/RackPlacementHistory.h"
#include "rack/RackScreens.h"
#include "rack/WindowStatesOnceFramed.h"

#include <QMainWindow>
#include <QMargins>

#include <array>
#include <map>
#include <memory>
#include <string>

class QScrollBar;
class iBaseLibrary;
class QuendalF;
class RackDeviceCanvas;

class RackMainWindow : public QMainWindow, public RackWithContextualMenus, public MenuItemEnabler {
public:
    // Creates the window hidden, with every control, at its stored size.
    RackMainWindow();
    ~RackMainWindow() override;
    RackMainWindow(const RackMainWindow&) = delete;
    RackMainWindow& operator=(const RackMainWindow&) = delete;

    // The rack window while it exists (ModPrefs::myRack()), else null.
    static RackMainWindow* Current();

    // --- Controls ----------------------------------------------------------------------
    RackControl* Control(std::string_view name, int index) const override;
    // The control of that name and index as its class; null when there is none.
    template <class T>
    T* Lookup(const QString& name, int index = ControlRegistry::kNoIndex) const {
        return registry_.Find<T>(name, index);
    }
    // The same where a use needs it: none raises the nil-object exception.
    template <class T>
    T& Get(const QString& name, int index = ControlRegistry::kNoIndex) const {
        return registry_.Get<T>(name, index);
    }
    QuendalF& Deck(int deck) const;
    // RackDevices(1-5) in stacking order once initialised; null outside or before.
    RackDeviceCanvas* RackDevices(int index) const;
    // The content area, whose coordinates are the rack's window coordinates.
    QWidget& Content() const;

    // --- Stacking, scrolling and resizing ----------------------------------------------
    int LastScrollPosition = 0;
    int LastWidth = 0;
    void SetRackDeviceTops(int firstDeviceIndex);
    void SetRackScrollBarAfterResize();
    void RackScrollBar_ValueChanged();
    void Event_Resized();

    // --- Current deck and tab focus ----------------------------------------------------
    int CurrentCDPlayer() const override { return currentCDPlayer_; }
    void SetCurrentTabbableControl(int deck) override;
    void TabBetweenControls(int direction);

    // --- Library selections onto decks -------------------------------------------------
    // Gives deck 1-4 the grid's selected tracks as a new list and loads its track 1, or adds
    // them to its list (with `append`, or while it plays). True when nothing was done: no row
    // is selected or the deck is loading; False otherwise, also when no row gave a track.
    virtual bool LoadOrAppendSelectedTracks(int deck, bool append);

    // --- Life -----------------------------------------------------------------------------
    void Initialise();
    bool Event_CancelClose(bool appQuitting);
    // Stores the placement the window has on the screen, empties the decks and leaves
    // ModPrefs::myRack(); the window goes later.
    void Event_Close();
    void Event_Activate();
    void Event_EnableMenuItems(Menu& menu) override;

    // --- Menu commands: each returns True when the command is consumed (for Quit: when
    // the program keeps running) -------------------------------------------------------------
    bool _AboutMenuItem_Action();
    bool _OutputPreferencesMenuItem_Action();
    // index: the item of "SongLibraryMenuItem" chosen; its tag is the column.
    bool _SongLibraryMenuItem_Action(int index);
    bool _GeneralPreferencesMenuItem_Action();
    bool _ViewDeviceMenuItem_Action(int index);
    bool _ViewDeviceMinimisedMenuItem_Action(int index);
    bool _FileQuit_Action();
    bool _EditSelectAllMenuItem_Action();
    bool _EditSelectNoneMenuItem_Action();
    bool _LoadSelectedTracksSubMenuItem_Action(int deck);
    bool _AppendSelectedTracksSubMenuItem_Action(int deck);
    bool _CheckForiTunesChangesMenuItem_Action();
    bool _ReImportAllFromiTunesMenuItem_Action();
    bool _SwitchToFindMenuItem_Action();
    bool _SwitchToTracksListMenuItem_Action();
    bool _SwitchToSourcesListMenuItem_Action();
    bool _SwitchToCurrentCDPlayerMenuItem_Action();
    bool _FullScreenMenuItem_Action();

    // --- Placement on the screens (RackWindowPlacement.cpp); Left and Top are those of the
    // window manager's frame, Width and Height the client area's, the menu bar included, in
    // global pixels (RackPlacement.h) ------------------------------------------------------------
    // Places the window on `screen` from the stored placement (a first placement when none
    // is stored), keeping it on that screen, then applies the stored full-screen and maximised
    // states: a hidden window is shown at the placement and then takes them, once the window
    // manager has framed it, so that the manager gives that placement back when they end.
    void SetRackPosition(int screen);
    // The screen holding the frame's top-left corner; 0 when none does.
    int CurrentScreen() const;
    // The screen showing the largest part of the frame; 0 when none shows any.
    int PredominantScreen() const;
    // Full screen on or off, on the predominant screen; the menu bar hides only in full
    // screen on the main screen. Never shows the window: a hidden one goes full screen once
    // shown and framed. The choice is kept in the preferences.
    void SetIsFullScreen(bool on);
    void Event_Moved();
    // The screens the window is placed on (tests: lists of their own); the system's by default.
    void SetScreens(const RackScreens& screens);

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class ContentArea;

    void CreateControls();
    void AddMenuHandlers();
    // Select All and Select None: on the grid when it or the sources list has the focus.
    void SelectInGrid(bool all);
    // Check for changes (whereFrom 3) and re-import (4) of the selected device library, or
    // else of the iTunes library; nothing while a deck loads.
    void UpdateSelectedLibrary(uint32_t whereFrom);
    // The selected node's library when the sources list has nodes; null otherwise.
    std::shared_ptr<iBaseLibrary> SelectedLibrary() const;
    void BindLibrarySplitter();
    bool DeckIsShown(int deck) const;
    // The window's own size for a content size: the menu bar is above the content.
    int MenuBarHeight() const;
    // The first placement's library height: what the other shown devices leave of the
    // content area, never less than its minimum.
    void SizeLibraryForFirstPlacement();
    // Whether the window manager's frame around the window is known: the window has one, or
    // is shown without one.
    bool FrameIsKnown() const;
    // The frame's extents around the client area; none until the frame is known.
    QMargins FrameExtents() const;
    // The frame's top-left corner on the screen, in global pixels.
    QPoint FrameTopLeft() const;
    // A window state change, `byWindowManager` or asked for by the program: a window the
    // manager moved into maximised or full screen keeps the placement from before the move, and
    // one given back from either is the manager's to place until it has a size of its own.
    void NoteWindowState(Qt::WindowStates old, bool byWindowManager);
    // Whether the window manager is placing the window: full screen, maximised, or given back
    // from either and not yet to its own size. Notes the size the window has in those states.
    bool PlacedByWindowManager();
    // Makes the first placement again in the window manager's frame, now known, and sizes
    // the library for it.
    void PlaceFirstInFrame();
    // Whether the frame covers the available area of the screen holding the client area's
    // corner: where a window manager puts a maximised or full-screen window.
    bool CoversItsScreen() const;
    // Whether the window shows at a placement of its own: shown, neither maximised nor in full
    // screen. A maximised window keeps the placement from before, which the window manager
    // gives back when it is restored, and which the next start shows before maximising it.
    bool ShowsOwnPlacement() const;
    // Stores where the window stands, and whether it is maximised, while it shows and is not in
    // full screen.
    void StoreShownPlacement();
    // Stores the size the window shows at, as the placement's, while it shows at its own.
    void StoreShownSize();
    // Stores a placement the window stands at, and notes it in the history.
    void StoreOwnPlacement(const RackPlacement::Placement& placement);

    const RackScreens* screens_ = &RackScreens::System();
    ContentArea* content_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    ControlRegistry registry_;
    // The controls that are no widgets: the twelve movie players.
    std::map<std::pair<std::string, int>, std::unique_ptr<RackControl>> players_;
    std::array<RackDeviceCanvas*, 6> rackDevices_{};
    int currentCDPlayer_ = 1;
    bool initialised_ = false;
    // The first placement was made for an assumed frame: it is made again once the real one
    // is known.
    bool firstPlacementAwaitsFrame_ = false;
    // The client area's size when the window was given back from maximised or full screen,
    // and whether it still has that size and not yet one of its own.
    QSize managedSize_;
    bool restoring_ = false;
    // Where the window stood lately, for the placement from before a move into a state.
    RackPlacementHistory history_;
    WindowStatesOnceFramed statesOnceFramed_{*this};
};
