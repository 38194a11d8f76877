/*
 * Flips whether a deck is heard on cue, from a click or a call to the toggle, and brings the
 * light, the controllers, the channel's volumes and its meter into line. The state is read from
 * the deck each time and no copy is kept here, so a repaint and a toggle start from the same
 * value.
 */
#include "controls/CueSwitch.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackDeckControls.h"
#include "subsystems/ModDJControllers.h"

namespace {

QImage Light(bool on) {
    return SkinPictures::Named(on ? QStringLiteral("greenledon") : QStringLiteral("ledoff"));
}

} // namespace

int CueSwitch::Channel() const {
    // An index such as 5 gives 0, which callers test before asking the rack for a deck.
    const int n = ControlIndex();
    return n >= 1 && n <= 4 ? n : 0;
}

void CueSwitch::Open() {
    AddButton(SkinPictures::Named(QStringLiteral("PressedLEDSwitchButtonUp")),
              SkinPictures::Named(QStringLiteral("PressedLEDSwitchButtonDown")), kButtonX, kButtonY);
}

void CueSwitch::Event_Paint() {
    const Rack* rack = ModPrefs::myRack();
    // Only the lit picture is needed: a refresh has already reset the surface to the backdrop.
    if (rack && Channel() && rack->Checked<RackDeck>(RackControls::CDPlayer, Channel()).OutputIsCue())
        DrawPicture(Light(true), kLightX, kLightY);
}

bool CueSwitch::Event_MouseDown(int x, int y, MacModifiers::Keys) {
    if (x < kButtonX || y < kButtonY)
        return false;
    ToggleChannelCue();
    return true;
}

void CueSwitch::ToggleChannelCue() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    if (const int n = Channel()) {
        const bool on = !rack->Checked<RackDeck>(RackControls::CDPlayer, n).OutputIsCue();
        rack->Checked<RackCueSwitchedDeck>(RackControls::CDPlayer, n).SetOutputIsCue(on);
        // No refresh happens here, so the unlit picture must be drawn over the lit one.
        DrawPicture(Light(on), kLightX, kLightY);
        ModDJControllers::NotifyControllers(QStringLiteral("SetMixerCueLight"),
                                            {QStringLiteral("inPlayer"), n, QStringLiteral("inState"), on});
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        env.SetChannelVolume(n);
        env.SetStutterVolume(n);
        if (!on) {
            // The meter only shows a cueing channel: empty it, peak marker and all.
            RackLevelMeter& meter = rack->Checked<RackLevelMeter>(RackControls::ChannelVU, n);
            meter.SetPeakLevel(0);
            meter.VUScale(0);
        }
    }
    PressButton(1);
}
