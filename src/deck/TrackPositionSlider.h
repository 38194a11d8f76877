#pragma once
// A deck's track position slider (the rack's "CDTrackPositionSlider" 1-4, index = deck): the
// knob shows how far the loaded track has played, from 4 pixels in to 4 pixels before the
// end; dragging it seeks at every step (on a stuttering deck it moves the stutter point).
// Main thread only.
#include "controls/GenericSlider.h"
#include "roles/rack/Rack.h"

class TrackPositionSlider : public GenericSlider, public RackTrackPosition {
public:
    using GenericSlider::GenericSlider;

    void SetKnobPic() override;
    void InitialiseValues() override;
    void MovedAction() override;
    void MouseDownAction(int x, int y) override;
    void MouseUpAction(int x, int y) override;

    // Brings the knob to the deck's play position and sends "DrawTrackPosition" with the
    // position as a fraction of the track; nothing while no track is loaded.
    void DrawTrackPosition() override;
    // Seeks the deck to `fraction` of its track (0 the start, 1 the end).
    void AutoMoveToPositionFraction(double fraction) override;
};
