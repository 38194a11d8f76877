#pragma once
// The internal mixer's volume faders (the rack's "ChannelVolSlider": 1-4 the channels of
// decks 1-4, 0 the master): full level (255) at the top, 0 at the bottom. A move has the
// audio environment apply the new level and tells the controllers.
#include "controls/GenericSlider.h"
#include "roles/rack/Rack.h"

class VolumeSlider : public GenericSlider, public RackFader {
public:
    using GenericSlider::GenericSlider;
    void SetKnobPic() override;
    void InitialiseValues() override;
    void MovedAction() override;
    int knobVal0to255() const override { return GenericSlider::knobVal0to255(); }
};
