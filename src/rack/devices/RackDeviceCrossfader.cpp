/*
 * Centres a group 445 pixels wide on the device: two blocks of selectors with the fader between
 * them. The backdrop and the layout both start from GroupLeft, so the middle picture stays in line
 * with the controls at any width. Minimising only hides the controls, while showing or hiding the
 * whole device also has the channel volumes set again.
 */
#include "rack/devices/RackDeviceCrossfader.h"

#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/RackGeometry.h"
#include "controls/SkinPictures.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/MixerStrips.h"

void RackDeviceCrossfader::Open() {
    MaximisedHeight = 88;
    MinimisedHeight = 28;
}

int RackDeviceCrossfader::GroupLeft() const {
    // A width of 1000 leaves 555 pixels, and half of that, 277.5, becomes 278.
    return Near(double(width() - 445) / 2.0);
}

void RackDeviceCrossfader::PaintBackground() {
    DrawPanel(QStringLiteral("rack_crossfader_max"));
    if (Minimised())
        return;
    DrawPicture(SkinPictures::Named(QStringLiteral("rack_crossfader_max_middle")), GroupLeft() + 101, 11);
}

void RackDeviceCrossfader::SetControlPositions() {
    const RackMainWindow* rack = RackMainWindow::Current();
    // Nothing is moved while minimised; MaximiseWork catches up, as the base class has cleared the
    // flag by then.
    if (!rack || Minimised())
        return;
    const int v = GroupLeft();
    const int t = RackGeometry::Top(*this);
    // Offsets for selectors 1 to 8, as two blocks of two by two with the second 360 pixels to the
    // right. Selector 6 lands at v + 403, t + 7.
    const int lefts[] = {0, 43, 0, 43, 360, 403, 360, 403};
    const int tops[] = {7, 7, 40, 40, 7, 7, 40, 40};
    for (int n = 1; n <= 8; ++n)
        RackGeometry::Move(rack->Get<QWidget>(QStringLiteral("CrossfaderSelecter"), n), v + lefts[n - 1],
                           t + tops[n - 1]);
    RackGeometry::Move(rack->Get<QWidget>(QStringLiteral("CrossFader")), v + 163, t + 16);
}

void RackDeviceCrossfader::ShowControls(bool visible) {
    const RackMainWindow* rack = RackMainWindow::Current();
    for (int n = 1; n <= 8; ++n)
        rack->Get<QWidget>(QStringLiteral("CrossfaderSelecter"), n).setVisible(visible);
    rack->Get<QWidget>(QStringLiteral("CrossFader")).setVisible(visible);
}

void RackDeviceCrossfader::MinimiseWork() {
    ShowControls(false);
}

void RackDeviceCrossfader::MaximiseWork() {
    // Laid out for the width in force: the width may have changed while minimised.
    SetControlPositions();
    ShowControls(true);
}

void RackDeviceCrossfader::AfterShowOrHide() {
    // The volumes are left alone while there is no audio environment.
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->SetAllChannelVolumes();
}
