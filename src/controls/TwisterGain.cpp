/*
 * Centres the knob at reset and draws it from one frame set, whatever TwisterIsActive holds. A
 * move passes the environment only the deck number, not the level.
 */
#include "controls/TwisterGain.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "controls/TwisterRange.h"

void TwisterGain::ResetValues() {
    SetMixerKnobRange(*this, 0);
}

const std::array<QImage, 73>& TwisterGain::Frames() const {
    return ModGraphics::BlueTwisterArr;
}

void TwisterGain::MovedAction() {
    Rack* rack = ModPrefs::myRack();
    const int deck = ControlIndex();
    if (rack == nullptr || deck < 1 || deck > 4)
        return;
    // The environment reads the knob back (knobVal0to512) as the track volume.
    if (rack->Checked<RackDeck>(RackControls::CDPlayer, deck).IsStuttering())
        ModAmbiro::CheckedAmbiro().SetStutterGain(deck);
    // Runs for a stuttering deck too, so both gains follow the knob.
    ModAmbiro::CheckedAmbiro().SetChannelGain(deck);
}
