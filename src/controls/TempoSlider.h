#pragma once
// A deck's tempo fader (the rack's "CDTempoSlider" 1-4, index = deck). Its -1000..1000
// reading is the deck's tempo offset in hundredths of a percent: -10 % at the top, +10 % at
// the bottom, exactly 0 at the centre outside precise mode; a precise step is 0.01 %.
// A move has the deck apply its new rate.
#include "controls/GenericSlider.h"
#include "roles/rack/Rack.h"

class TempoSlider : public GenericSlider, public RackTempoFader {
public:
    using GenericSlider::GenericSlider;
    void SetKnobPic() override;
    void InitialiseValues() override;
    void MovedAction() override;
};
