#include "controls/TempoSlider.h"

#include "controls/SkinPictures.h"
#include "roles/rack/Rack.h"

void TempoSlider::SetKnobPic() {
    knobPic = SkinPictures::Named(QStringLiteral("pitchknob"));
}

void TempoSlider::InitialiseValues() {
    GenericSlider::InitialiseValues(); // the knob in the middle of the travel
    centreZ = lastZ;
    PreciseMoveUnitSize = 1;
    MinPreciseValue = -1000;
    MaxPreciseValue = 1000;
    CentrePreciseValue = 0;
}

void TempoSlider::MovedAction() {
    // The deck reads the fader itself; 0.0 is the pitch-bend part of its rate.
    if (Rack* rack = ModPrefs::myRack())
        rack->Checked<RackDeck>(RackControls::CDPlayer, ControlIndex()).SetTempo(0.0);
}
