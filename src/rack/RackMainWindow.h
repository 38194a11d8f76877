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
#include "rack/RackScreens.h"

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
    // is stored), keeping it on that screen, then applies the stored full-screen state.
    void SetRackPosition(int screen);
    // The screen holding the frame's top-left corner; 0 when none does.
    int CurrentScreen() const;
    // The screen showing the largest part of the frame; 0 when none shows any.
    int PredominantScreen() const;
    // Full screen on or off, on the predominant screen; the menu bar hides only in full
    // screen on the main screen. Never shows the window. The choice is kept in the
    // preferences.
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
    // A window state change: a maximised window given back to its own size is the window
    // manager's to place until it has that size.
    void NoteWindowState(Qt::WindowStates old);
    // Whether the window manager is placing the window: full screen, maximised, or restored
    // from maximised and not yet given back its own size. Notes the size a maximised window has.
    bool PlacedByWindowManager();
    // Makes the first placement again in the window manager's frame, now known, and sizes
    // the library for it.
    void PlaceFirstInFrame();
    // Where the window stands, as the stored placement keeps it. A maximised window fills
    // its screen's available area: the next start fills it again in the window's usual
    // frame (the extents around a maximised window are the window manager's own).
    RackPlacement::Placement ShownPlacement() const;
    // Stores where the window stands while it shows and is not in full screen.
    void StoreShownPlacement();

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
    // The frame around the window when it is neither maximised nor in full screen.
    QMargins normalFrame_ = RackPlacement::kAssumedFrame;
    // The client area's size while maximised, and whether the window was restored from that
    // and still has it (openbox sends the restored state before the restored size).
    QSize maximisedSize_;
    bool restoring_ = false;
};
