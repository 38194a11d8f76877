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
            StorePlacement(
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
            StorePlacement({pos(), size()});
        else
            StoreSize(size());
        // Hidden until start-up shows it: lay the content area out for the new size now.
        layout()->activate();
    }
    SetIsFullScreen(ModPrefs::PrefsDisplayFullScreen);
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

void RackMainWindow::NoteWindowState(Qt::WindowStates old) {
    restoring_ = (old & Qt::WindowMaximized) && windowState() == Qt::WindowNoState;
}

bool RackMainWindow::PlacedByWindowManager() {
    if (isMaximized())
        maximisedSize_ = size();
    else if (restoring_ && size() != maximisedSize_)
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

Placement RackMainWindow::ShownPlacement() const {
    if (!isMaximized())
        return {FrameTopLeft(), size()};
    const QRect available = screens_->Available(CurrentScreen());
    return {available.topLeft(), available.size().shrunkBy(normalFrame_)};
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
    // Sets the state only: a hidden window goes full screen when it is shown.
    setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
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
        if (!managed && FrameIsKnown())
            normalFrame_ = FrameExtents();
        ModPrefs::PrefsDisplayPreferredScreen = CurrentScreen();
        StoreShownPlacement();
    }
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Moved"));
}

void RackMainWindow::StoreShownPlacement() {
    // A closed window is moved by the window manager letting go of it (openbox gives a
    // maximised one back its earlier size): not the user's placement.
    if (!isFullScreen() && isVisible() && screens_->CanPlaceWindows() && screens_->Count() > 0)
        StorePlacement(ShownPlacement());
}

void RackMainWindow::PlaceFirstInFrame() {
    const Placement first =
        RackPlacement::First(screens_->Available(CurrentScreen()), minimumWidth(), FrameExtents());
    move(first.frameTopLeft);
    resize(first.size);
    StorePlacement({pos(), size()});
    SizeLibraryForFirstPlacement();
    SetRackDeviceTops(0);
}

void RackMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Event_Moved();
}
