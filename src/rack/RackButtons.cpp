/*
 * Turns clicks on the rack's small buttons into minimising, maximising or hiding a device, or into
 * a change of the current deck. Each handler finds the rack window first and then uses its own
 * control index to choose the device or deck. The buttons keep no state of their own: pictures are
 * chosen from the state of the devices and decks.
 */
#include "rack/RackButtons.h"

#include "controls/SkinPictures.h"
#include "deck/QuendalF.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/RackDeviceCanvas.h"

namespace {

RackDeviceCanvas* DeviceOf(const RackMainWindow& rack, int index) {
    return rack.RackDevices(index);
}

} // namespace

bool Minimiser::Event_MouseDown(int, int, MacModifiers::Keys) {
    const RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return false;
    RackDeviceCanvas* device = DeviceOf(*rack, ControlIndex());
    // The rack fills its device slots in Initialise; with an empty slot the click still counts as
    // handled.
    if (!device)
        return true;
    // The picture answers at once, before the device changes.
    if (device->Minimised()) {
        DrawPicture(SkinPictures::Named(QStringLiteral("minimiseropen")), 0, 0);
        device->Maximise();
    } else {
        DrawPicture(SkinPictures::Named(QStringLiteral("minimiserclosed")), 0, 0);
        device->Minimise();
    }
    return true;
}

void Minimiser::Event_Paint() {
    const RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return;
    // Nothing is drawn for an open device, which leaves the backdrop showing.
    if (const RackDeviceCanvas* device = DeviceOf(*rack, ControlIndex()); device && device->Minimised())
        DrawPicture(SkinPictures::Named(QStringLiteral("minimiserclosed")), 0, 0);
}

bool Hider::Event_MouseDown(int, int, MacModifiers::Keys) {
    const RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return false;
    if (RackDeviceCanvas* device = DeviceOf(*rack, ControlIndex()))
        device->Hide();
    return true;
}

void Hider::CheckIfHideableStateHasChanged() {
    const RackMainWindow* rack = RackMainWindow::Current();
    const int index = ControlIndex();
    if (!rack || (index != 1 && index != 3))
        return;
    // Hider 1 stands for pair 1 with decks 1 and 2, hider 3 for pair 2 with decks 3 and 4. The
    // active picture needs the other pair shown and neither own deck playing or stuttering.
    const int otherPair = index == 1 ? 2 : 1;
    bool hideable =
        !rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), otherPair).Hidden();
    const int first = index == 1 ? 1 : 3;
    for (int d = first; hideable && d <= first + 1; ++d) {
        const auto& deck = rack->Get<QuendalF>(QStringLiteral("CDPlayer"), d);
        hideable = !deck.IsPlaying() && !deck.IsStuttering();
    }
    const QImage active = SkinPictures::Named(QStringLiteral("minimiserhideactive"));
    const QImage inactive = SkinPictures::Named(QStringLiteral("minimiserhideinactive"));
    // The store hands out one picture per name: the same picture has the same key.
    const qint64 shown = Backdrop().cacheKey();
    // The backdrop changes only when it shows the opposite state, so repeated calls cause no
    // redraw.
    if (hideable && shown == inactive.cacheKey())
        SetBackdrop(active);
    else if (!hideable && shown == active.cacheKey())
        SetBackdrop(inactive);
    else
        return;
    Refresh();
}

bool ClickNumberCanvas::Event_MouseDown(int, int, MacModifiers::Keys) {
    RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return false;
    rack->SetCurrentTabbableControl(ControlIndex());
    return true;
}
