/*
 * Draws a selector button with its number and LED, and turns clicks into changes of the shared
 * active flags. mousePressEvent stores the modifier keys, and Event_MouseDown reads them to choose
 * between toggling one flag and rewriting a whole side through SetSide. Both ways end by having
 * the audio environment set the channel volumes again, so the flags must be written before that
 * call.
 */
#include "rack/devices/CrossfaderSelecterCanvas.h"

#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/ControlRegistry.h"
#include "controls/CrossfadeSlider.h"
#include "controls/SkinPictures.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"
#include "subsystems/ModDJControllers.h"

#include <QMouseEvent>

namespace {

void SetAllChannelVolumes() {
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->SetAllChannelVolumes();
}

} // namespace

void CrossfaderSelecterCanvas::Open() {
    AddButton(SkinPictures::Named(QStringLiteral("PressedLEDSwitchButtonUp")),
              SkinPictures::Named(QStringLiteral("PressedLEDSwitchButtonDown")), LeftSide() ? 21 : 0, 11);
}

void CrossfaderSelecterCanvas::Event_Paint() {
    PressButtonCanvas::Event_Paint();
    DrawPicture(SkinPictures::Named(QStringLiteral("crossfadenum%1").arg(Channel())), LeftSide() ? 10 : 26,
                16);
    const bool active = ModPrefs::PrefsCrossfaderChannelActive[size_t(ControlIndex())];
    DrawPicture(SkinPictures::Named(active ? QStringLiteral("greenledon") : QStringLiteral("ledoff")),
                LeftSide() ? 27 : 6, 0);
}

void CrossfaderSelecterCanvas::mousePressEvent(QMouseEvent* event) {
    // Stored before the base class handles the press, so Event_MouseDown decides by this click's
    // keys and not by those of the click before.
    clickModifiers_ = event->modifiers();
    PressButtonCanvas::mousePressEvent(event);
}

void CrossfaderSelecterCanvas::SetSide(const std::function<bool(int selector)>& active) {
    // A click on selector 6 covers 5 to 8 and leaves the flags of 1 to 4 as they were.
    const int first = LeftSide() ? 1 : 5;
    const ControlRegistry* rack = ControlRegistry::Rack();
    for (int i = first; i <= first + 3; ++i) {
        // The flag is written before the refresh because Event_Paint picks the LED picture from
        // it.
        ModPrefs::PrefsCrossfaderChannelActive[size_t(i)] = active(i);
        if (rack)
            rack->Get<DrawnCanvas>(QStringLiteral("CrossfaderSelecter"), i).Refresh();
    }
    SetAllChannelVolumes();
}

bool CrossfaderSelecterCanvas::Event_MouseDown(int, int, MacModifiers::Keys) {
    if (!ModPrefs::myRack())
        return false;
    const int n = ControlIndex();
    if (clickModifiers_ & Qt::AltModifier) {
        SetSide([n](int i) { return i == n; });
    } else if (clickModifiers_ & Qt::ControlModifier) {
        // Read before SetSide writes, since the clicked selector is one of the four it changes.
        // Clicking selector 2 while it is on turns 1 to 4 off; reading the flag inside the lambda
        // would see it already changed by the time 3 and 4 are set.
        const bool was = ModPrefs::PrefsCrossfaderChannelActive[size_t(n)];
        SetSide([was](int) { return !was; });
    } else {
        ToggleChannelActive();
    }
    return true;
}

void CrossfaderSelecterCanvas::ToggleChannelActive() {
    if (!ModPrefs::myRack())
        return;
    auto& active = ModPrefs::PrefsCrossfaderChannelActive[size_t(ControlIndex())];
    active = !active;
    Refresh();
    SetAllChannelVolumes();
    PressButton(1);
    if (const auto* fader = ModPrefs::myRack()->Find<CrossfadeSlider>(RackControls::CrossFader))
        ModDJControllers::NotifyControllers(QStringLiteral("DrawCrossfader"),
                                            {QStringLiteral("minZ"), fader->minZ, QStringLiteral("lastZ"),
                                             fader->lastZ, QStringLiteral("maxZ"), fader->maxZ,
                                             QStringLiteral("centreZ"), fader->centreZ});
}
