/*
 * Runs the operations on a rack device in a fixed order: pause the meter timer, change the flag,
 * let the device do its own work, restack the rack, then record the state in the menu tick and the
 * preferences and restore the timer. Minimise and Maximise share SetMinimisedState. The device's
 * hooks therefore see the new flags, and the rack is restacked only after their work is done.
 */
#include "rack/devices/RackDeviceCanvas.h"

#include "controls/SkinPictures.h"
#include "core/MenuItem.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/VUTimerPause.h"

namespace {

void SetFlag(QList<bool>& flags, int index, bool value) {
    if (index < 0)
        return;
    // The list grows to reach the index, and the elements added are false: setting index 3 in an
    // empty list makes it four long. A negative index is ignored.
    if (flags.size() <= index)
        flags.resize(index + 1);
    flags[index] = value;
}

void Tick(MenuItem* item, bool ticked) {
    if (item)
        item->SetChecked(ticked);
}

} // namespace

void RackDeviceCanvas::Show() {
    RackMainWindow* rack = RackMainWindow::Current();
    if (!rack || !hidden_)
        return;
    VUTimerPause pause(*rack);
    // Laid out before it becomes visible, so the device appears with its controls already placed
    // for the current width.
    SetControlPositions();
    hidden_ = false;
    setVisible(true);
    ShowWork();
    rack->SetRackDeviceTops(RackDeviceIndex);
    Tick(myViewDeviceMenuItem, true);
    SetFlag(ModPrefs::PrefsDisplayRackDeviceHidden, RackDeviceIndex, false);
    pause.Restore();
    AfterShowOrHide();
}

void RackDeviceCanvas::Hide() {
    RackMainWindow* rack = RackMainWindow::Current();
    // A refused hide returns before anything changes, so the menu tick and the preference still
    // match what is on screen.
    if (!rack || hidden_ || !MayHide())
        return;
    VUTimerPause pause(*rack);
    hidden_ = true;
    setVisible(false);
    HideWork();
    rack->SetRackDeviceTops(RackDeviceIndex);
    Tick(myViewDeviceMenuItem, false);
    SetFlag(ModPrefs::PrefsDisplayRackDeviceHidden, RackDeviceIndex, true);
    pause.Restore();
    AfterShowOrHide();
}

void RackDeviceCanvas::Minimise() {
    SetMinimisedState(true);
}

void RackDeviceCanvas::Maximise() {
    SetMinimisedState(false);
}

void RackDeviceCanvas::SetMinimisedState(bool minimised) {
    RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return;
    VUTimerPause pause(*rack);
    // The flag and the height come before the device's work because the layout methods test
    // Minimised() and return early or choose positions by it. There is no test for an unchanged
    // state, so asking for the state in force repeats the whole sequence.
    minimised_ = minimised;
    SetCanvasSize(width(), minimised ? MinimisedHeight : MaximisedHeight);
    if (minimised)
        MinimiseWork();
    else
        MaximiseWork();
    rack->SetRackDeviceTops(RackDeviceIndex);
    Tick(myViewDeviceMenuItemMinimised, minimised);
    SetFlag(ModPrefs::PrefsDisplayRackDeviceMinimised, RackDeviceIndex, minimised);
    pause.Restore();
    Refresh();
    // Its button draws the state it shows only when refreshed: the View menu changes it too.
    if (auto* button = rack->Lookup<DrawnCanvas>(QStringLiteral("RackMinimiser"), RackDeviceIndex))
        button->Refresh();
}

void RackDeviceCanvas::DrawPanel(const QString& maximisedEnds) {
    const int w = width();
    const int h = height();
    DrawInto(rect(), [&](QPainter& g) {
        g.fillRect(0, 0, w, 2, QColor(82, 82, 82));
        g.fillRect(0, h - 2, w, 2, QColor(49, 49, 49));
    });
    const QString ends = Minimised() ? QStringLiteral("rack_min") : maximisedEnds;
    const QImage right = SkinPictures::Named(ends + QStringLiteral("_right"));
    DrawPicture(SkinPictures::Named(ends + QStringLiteral("_left")), 0, 0);
    DrawPicture(right, w - right.width(), 0);
}
