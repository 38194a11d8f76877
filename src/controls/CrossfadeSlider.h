#pragma once
// The crossfader (the rack's "CrossFader"): its knob position becomes a gain for each mixer
// channel by the side (left, right, both or neither) the channel is assigned to. Starts at
// the centre, which is also its saved position. A move has the audio environment recompute
// every deck's volumes and tells the controllers.
#include "controls/GenericSlider.h"
#include "roles/rack/Rack.h"

class CrossfadeSlider : public GenericSlider, public RackCrossfader {
public:
    using GenericSlider::GenericSlider;
    void SetKnobPic() override;
    void InitialiseValues() override;
    void MovedAction() override;

    // The left side's gain: 1 up to the middle, falling linearly to 0 at maxZ.
    double Left0to1() const override;
    // The right side's gain: rising linearly from 0 at minZ to 1 at the middle.
    double Right0to1() const override;
    // Mixer channel 1-4's gain by its assignment: neither side 0, both 1.
    double ChannelAmount0to1(int channel) const override;
    Positions KnobPositions() const override { return {minZ, lastZ, centreZ, maxZ}; }
};
