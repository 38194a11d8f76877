// The rack window's place on the screens: where it starts, how it stays reachable when it
// is moved or the screens change, and full screen.
#include "controls/RackGeometry.h"
#include "core/ModLogging.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "rack/RackPlacement.h"
#include "rack/devices/RackDeviceLibrary.h"

#include <QLayout>
#include <QMenuBar>
#include <QWindow>

using RackPlacement::Placement;

namespace {

Placement StoredPlacement() {
    return {QPoint(ModPrefs::PrefsDisplayPreviousRackXPosition, ModPrefs::PrefsDisplayPreviousRackYPosition),
            QSize(ModPrefs::PrefsDisplayPreviousRackWidth, ModPrefs::PrefsDisplayPreviousRackHeight)};
}

void StoreSize(const QSize& size) {
    ModPrefs::PrefsDisplayPreviousRackWidth = size.width();
    ModPrefs::PrefsDisplayPreviousRackHeight = size.height();
}

void StorePlacement(const Placement& placement) {
    ModPrefs::PrefsDisplayPreviousRackXPosition = placement.frameTopLeft.x();
    ModPrefs::PrefsDisplayPreviousRackYPosition = placement.frameTopLeft.y();
    StoreSize(placement.size);
}

} // namespace

void RackMainWindow::SetScreens(const RackScreens& screens) {
    screens_ = &screens;
}

void RackMainWindow::SetRackPosition(int screen) {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.SetRackPosition"));
    const RackScreens& screens = *screens_;
    if (screens.Count() > 0) {
        // The stored screen is checked when the preferences load; the screens may have
        // changed since.
        if (screen < 0 || screen >= screens.Count())
            screen = 0;
        const QRect available = screens.Available(screen);
        // A stored placement fitted the frame it was stored in; until the window manager
        // frames the window it is taken as stored, and the moved handler fits it to the frame
        // once known. A first placement leaves room for a title bar till then, and is made
        // again in the real frame.
        const QMargins frame = FrameExtents();
        if (ModPrefs::PrefsDisplayPreviousRackWidth == -1 || ModPrefs::PrefsDisplayPreviousRackHeight == -1) {
            firstPlacementAwaitsFrame_ = !FrameIsKnown();
            StoreOwnPlacement(
                RackPlacement::First(available, minimumWidth(),
                                     firstPlacementAwaitsFrame_ ? RackPlacement::kAssumedFrame : frame));
            SizeLibraryForFirstPlacement();
        }
        const Placement kept = RackPlacement::KeptOnScreen(StoredPlacement(), screens.Whole(screen),
                                                           available, minimumWidth(), frame);
        if (screens.CanPlaceWindows())
            move(kept.frameTopLeft);
        resize(kept.size);
        // Qt keeps the window at its minimum size: store the size it really has.
        if (screens.CanPlaceWindows())
            StoreOwnPlacement({pos(), size()});
        else
            StoreSize(size());
        // Hidden until start-up shows it: lay the content area out for the new size now.
        layout()->activate();
    }
    SetIsFullScreen(ModPrefs::PrefsDisplayFullScreen);
    statesOnceFramed_.Set(Qt::WindowMaximized, ModPrefs::PrefsDisplayMaximised);
}

bool RackMainWindow::FrameIsKnown() const {
    return frameGeometry() != geometry() || testAttribute(Qt::WA_Mapped);
}

QMargins RackMainWindow::FrameExtents() const {
    // The window system's own: Qt's copy behind frameGeometry() and pos() is brought up to date
    // only when the window moves, and openbox changes the frame around a restored window after
    // moving it (a maximised window's has no border: (0, 0, 19, 0) where it was (1, 1, 20, 5)),
    // which left pos() one pixel right of and below the frame.
    if (const QWindow* window = windowHandle())
        return window->frameMargins();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QPoint RackMainWindow::FrameTopLeft() const {
    const QMargins frame = FrameExtents();
    return geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void RackMainWindow::NoteWindowState(Qt::WindowStates old, bool byWindowManager) {
    const Qt::WindowStates managed = Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool entered = !(old & managed) && (windowState() & managed);
    const bool left = (old & managed) && !(windowState() & managed);
    if (entered && byWindowManager) {
        // The window manager may have moved the window into a state of its own choosing before
        // reporting it: the placement from before that move is the window's own. (A state the
        // program asks for is the window's at once, and moves into it are not stored.)
        if (const std::optional<Placement> own = history_.Before(geometry(), CoversItsScreen()))
            StorePlacement(*own);
    }
    // Given back from the state, the window is the manager's to place until it has a size of
    // its own: the manager may report the state before the size it gives back.
    managedSize_ = size();
    restoring_ = left && size() != StoredPlacement().size;
    StoreShownPlacement();
}

bool RackMainWindow::PlacedByWindowManager() {
    if (restoring_ && size() != managedSize_)
        restoring_ = false;
    return isFullScreen() || isMaximized() || restoring_;
}

void RackMainWindow::SizeLibraryForFirstPlacement() {
    auto& library = Get<RackDeviceLibrary>(QStringLiteral("RackDeviceLibraries"), 1);
    int others = 0;
    for (int i = 1; i <= 5; ++i) {
        const RackDeviceCanvas* device = rackDevices_[size_t(i)];
        if (device && device != &library && !device->Hidden())
            others += device->Minimised() ? device->MinimisedHeight : device->MaximisedHeight;
    }
    const int content = ModPrefs::PrefsDisplayPreviousRackHeight - MenuBarHeight();
    const int height = std::max(content - others, library.MinHeight);
    if (library.Minimised()) {
        // Its maximised height, for when it is maximised.
        library.MaximisedHeight = height;
        ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = height;
        return;
    }
    RackGeometry::Resize(library, QSize(library.width(), height));
    library.RedrawAfterCanvasResize();
}

int RackMainWindow::CurrentScreen() const {
    // The window manager's extents around a maximised window are its own, and Qt may not
    // have read them yet: its client area's corner is on the same screen.
    return RackPlacement::ScreenHolding(*screens_, isMaximized() ? geometry().topLeft() : FrameTopLeft());
}

bool RackMainWindow::CoversItsScreen() const {
    if (screens_->Count() == 0)
        return false;
    const QRect frame = geometry().marginsAdded(FrameExtents());
    return frame.contains(screens_->Available(RackPlacement::ScreenHolding(*screens_, geometry().topLeft())));
}

bool RackMainWindow::ShowsOwnPlacement() const {
    return isVisible() && !isMaximized() && !isFullScreen() && !restoring_;
}

int RackMainWindow::PredominantScreen() const {
    return RackPlacement::Predominant(*screens_, frameGeometry());
}

void RackMainWindow::SetIsFullScreen(bool on) {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.SetIsFullScreen"));
    // Qt would fill the screen that holds the window's centre: fill the one showing most
    // of it, which also decides the menu bar below.
    const int screen = on ? PredominantScreen() : 0;
    if (on) {
        if (QScreen* handle = screens_->Handle(screen))
            setScreen(handle);
    }
    // Sets the state only: a hidden window goes full screen once it is shown.
    statesOnceFramed_.Set(Qt::WindowFullScreen, on);
    ModPrefs::PrefsDisplayFullScreen = on;
    // The menu bar is hidden only when the window fills the main screen.
    menuBar()->setVisible(!(on && screen == 0));
}

void RackMainWindow::Event_Moved() {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.Moved"));
    const RackScreens& screens = *screens_;
    if (screens.CanPlaceWindows() && screens.Count() > 0) {
        // A full-screen or maximised window's place is the window manager's (a full-screen
        // one's available area, without the panels, is smaller than the screen), and moving
        // it would take it out of that state: only its screen is stored, and a maximised
        // window's place for the next start. So is a window being restored: fitting its
        // maximised size to the screen would replace the window manager's restore.
        const bool managed = PlacedByWindowManager();
        if (!managed && firstPlacementAwaitsFrame_ && FrameIsKnown()) {
            // The window manager has framed the window where the first placement put it
            // (unless it was moved on since): place it again in the frame it has.
            firstPlacementAwaitsFrame_ = false;
            if (FrameTopLeft() == StoredPlacement().frameTopLeft)
                PlaceFirstInFrame();
        }
        if (!managed) {
            const Placement kept = RackPlacement::Moved(screens, {FrameTopLeft(), size()}, FrameExtents());
            if (kept.frameTopLeft != FrameTopLeft())
                move(kept.frameTopLeft);
            if (kept.size != size())
                resize(kept.size);
        }
        ModPrefs::PrefsDisplayPreferredScreen = CurrentScreen();
        StoreShownPlacement();
    }
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Moved"));
}

void RackMainWindow::StoreShownPlacement() {
    // A closed window is moved by the window manager letting go of it (openbox gives a
    // maximised one back its earlier size): not the user's placement.
    if (isFullScreen() || !isVisible() || screens_->Count() == 0)
        return;
    ModPrefs::PrefsDisplayMaximised = isMaximized();
    if (ShowsOwnPlacement() && screens_->CanPlaceWindows())
        StoreOwnPlacement({FrameTopLeft(), size()});
}

void RackMainWindow::StoreShownSize() {
    if (!ShowsOwnPlacement())
        return;
    if (screens_->CanPlaceWindows())
        StoreOwnPlacement({StoredPlacement().frameTopLeft, size()});
    else
        StoreSize(size());
}

void RackMainWindow::StoreOwnPlacement(const Placement& placement) {
    StorePlacement(placement);
    history_.Note(placement, geometry());
    QMetaObject::invokeMethod(
        this, [this] { history_.Settle(); }, Qt::QueuedConnection);
}

void RackMainWindow::PlaceFirstInFrame() {
    const Placement first =
        RackPlacement::First(screens_->Available(CurrentScreen()), minimumWidth(), FrameExtents());
    move(first.frameTopLeft);
    resize(first.size);
    StoreOwnPlacement({pos(), size()});
    SizeLibraryForFirstPlacement();
    SetRackDeviceTops(0);
}

void RackMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Event_Moved();
}
