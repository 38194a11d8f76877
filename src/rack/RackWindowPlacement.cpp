// The rack window's place on the screens: where it starts, how it stays reachable when it
// is moved or the screens change, and full screen.
#include "controls/RackGeometry.h"
#include "core/ModLogging.h"
#include "prefs/model/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "rack/RackPlacement.h"
#include "rack/devices/RackDeviceLibrary.h"

#include <QLayout>
#include <QMenuBar>

using RackPlacement::kTitleBar;

namespace {

QRect StoredPlacement() {
    return QRect(ModPrefs::PrefsDisplayPreviousRackXPosition, ModPrefs::PrefsDisplayPreviousRackYPosition,
                 ModPrefs::PrefsDisplayPreviousRackWidth, ModPrefs::PrefsDisplayPreviousRackHeight);
}

void StoreSize(const QSize& size) {
    ModPrefs::PrefsDisplayPreviousRackWidth = size.width();
    ModPrefs::PrefsDisplayPreviousRackHeight = size.height();
}

void StorePlacement(const QRect& placement) {
    ModPrefs::PrefsDisplayPreviousRackXPosition = placement.left();
    ModPrefs::PrefsDisplayPreviousRackYPosition = placement.top();
    StoreSize(placement.size());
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
        if (ModPrefs::PrefsDisplayPreviousRackWidth == -1 || ModPrefs::PrefsDisplayPreviousRackHeight == -1) {
            StorePlacement(RackPlacement::First(available, minimumWidth()));
            SizeLibraryForFirstPlacement();
        }
        const QRect kept =
            RackPlacement::KeptOnScreen(StoredPlacement(), screens.Whole(screen), available, minimumWidth());
        if (screens.CanPlaceWindows())
            setGeometry(kept);
        else
            resize(kept.size());
        // Qt keeps the window at its minimum size: store the size it really has.
        if (screens.CanPlaceWindows())
            StorePlacement(geometry());
        else
            StoreSize(size());
        // Hidden until start-up shows it: lay the content area out for the new size now.
        layout()->activate();
    }
    SetIsFullScreen(ModPrefs::PrefsDisplayFullScreen);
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
    return RackPlacement::ScreenHolding(*screens_, geometry().topLeft());
}

int RackMainWindow::PredominantScreen() const {
    return RackPlacement::Predominant(*screens_, geometry());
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
        // A full-screen window's size is the window system's, and its available area
        // (without the panels) is smaller than the screen: only its screen is stored.
        if (!isFullScreen()) {
            const int top = screens.Available(CurrentScreen()).top() + kTitleBar;
            if (y() < top)
                move(x(), top);
            const QRect available = screens.Available(CurrentScreen());
            if (available.width() < width())
                resize(available.width(), height());
            const int usableHeight = screens.Available(CurrentScreen()).height() - kTitleBar;
            if (usableHeight < height())
                resize(width(), usableHeight);
        }
        ModPrefs::PrefsDisplayPreferredScreen = CurrentScreen();
        if (!isFullScreen())
            StorePlacement(geometry());
    }
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Moved"));
}

void RackMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Event_Moved();
}
