/*
 * Runs the one rack device here whose height can be dragged. Open takes the height from the
 * preferences and sets up the grip and its limits; RedrawAfterCanvasResize passes a new height
 * back to the preferences and restacks the rack. Minimising and hiding switch resizing off, and
 * maximising switches it on again. The search field, sources tree and grid are separate controls
 * that are shown and hidden along with the device's state.
 */
#include "rack/devices/RackDeviceLibrary.h"

#include "controls/SkinPictures.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "roles/rack/LibraryBrowserControls.h"

namespace {

// Below this the grip (23 x 16, 6 above the bottom) no longer fits and the device could
// never be dragged again.
constexpr int kSmallestUsableHeight = 28;
constexpr int kLargestStoredHeight = 9999;
constexpr int kDefaultHeight = 209;

LibraryGridControl& Grid(const RackMainWindow& rack) {
    return rack.Get<LibraryGridControl>(QStringLiteral("RackLibraryDataGrid"));
}

SourcesTreeControl& Tree(const RackMainWindow& rack) {
    return rack.Get<SourcesTreeControl>(QStringLiteral("RackSourcesTreeView"));
}

} // namespace

// Gives the height to open with. Values from 28 to 9999 are used as they stand and others give
// 209: a stored 27 or 10000 becomes 209, a stored 28 stays. The preference itself is not changed.
int RackDeviceLibrary::StoredHeight() {
    const int stored = ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight;
    return stored < kSmallestUsableHeight || stored > kLargestStoredHeight ? kDefaultHeight : stored;
}

void RackDeviceLibrary::Open() {
    MaximisedHeight = StoredHeight();
    MinimisedHeight = 28;
    SetCanvasSize(width(), MaximisedHeight);
    ResizeBoxRightOffset = 8;
    ResizeBoxBottomOffset = 6;
    ResizeBoxWidth = 23;
    ResizeBoxHeight = 16;
    // These limits are narrower than the range StoredHeight accepts, so a stored height of 60 is
    // still what Open asks for.
    MinHeight = 120;
    MaxHeight = 1200;
    // Both width limits equal the present width, in keeping with resizing that is vertical only.
    MinWidth = width();
    MaxWidth = width();
    ResizerPic = SkinPictures::Named(QStringLiteral("resizer"));
    ResizeHorizontal = false;
    ResizeVertical = true;
    Resizable = true;
}

void RackDeviceLibrary::PaintBackground() {
    const int w = width();
    const int h = height();
    DrawInto(rect(), [&](QPainter& g) {
        const QColor light(82, 82, 82);
        const QColor dark(49, 49, 49);
        g.fillRect(0, 0, w, 2, light);
        g.fillRect(w - 2, 0, 2, h, light);
        // The dark edges are drawn after the light ones and so win where they meet: the top left,
        // bottom left and bottom right corners come out dark and only the top right stays light.
        // The corner pictures then go over them.
        g.fillRect(0, h - 2, w, 2, dark);
        g.fillRect(0, 0, 2, h, dark);
    });
    const QImage topRight = SkinPictures::Named(QStringLiteral("rack_library_max_topright"));
    const QImage bottomLeft = SkinPictures::Named(QStringLiteral("rack_library_max_bottomleft"));
    const QImage bottomRight = SkinPictures::Named(QStringLiteral("rack_library_max_bottomright"));
    DrawPicture(SkinPictures::Named(QStringLiteral("rack_library_max_topleft")), 0, 0);
    DrawPicture(topRight, w - topRight.width(), 0);
    DrawPicture(bottomLeft, 0, h - bottomLeft.height());
    DrawPicture(bottomRight, w - bottomRight.width(), h - bottomRight.height());
}

void RackDeviceLibrary::SetControlPositions() {
    if (const RackMainWindow* rack = RackMainWindow::Current())
        Grid(*rack).ShowHorizontalScrollbarIfNeeded(false);
}

void RackDeviceLibrary::RedrawAfterCanvasResize() {
    RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return;
    Grid(*rack).ShowVerticalScrollbarIfNeeded();
    Grid(*rack).ShowHorizontalScrollbarIfNeeded(true);
    Tree(*rack).ShowVerticalScrollbarIfNeeded();
    // Maximise takes its height from MaximisedHeight and the next Open takes it from the
    // preference, so both must receive the new height. Without the first, minimising and
    // maximising would bring back the height from before the drag.
    MaximisedHeight = height();
    ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = height();
    // The devices are restacked only once the new height is in place, since their tops depend on
    // it.
    rack->SetRackDeviceTops(RackDeviceIndex);
    Refresh();
}

void RackDeviceLibrary::ShowWork() {
    // HideWork switched resizing off. A device that was hidden while minimised comes back
    // minimised, so it must stay fixed until MaximiseWork frees it.
    Resizable = !Minimised();
}

void RackDeviceLibrary::HideWork() {
    Resizable = false;
}

// The three controls are looked up in the rack by name, so they have to be switched here as well
// as the device itself.
void RackDeviceLibrary::ShowBrowser(bool visible) {
    const RackMainWindow* rack = RackMainWindow::Current();
    for (const char* name : {"LibrarySearchField", "RackSourcesTreeView", "RackLibraryDataGrid"})
        rack->Get<QWidget>(QString::fromLatin1(name)).setVisible(visible);
}

void RackDeviceLibrary::MinimiseWork() {
    // A drag must not start from the 28-pixel strip, because the height it gave would be kept as
    // the maximised one.
    Resizable = false;
    ShowBrowser(false);
}

void RackDeviceLibrary::MaximiseWork() {
    Resizable = true;
    ShowBrowser(true);
    Tree(*RackMainWindow::Current()).SetFontSizes();
}
