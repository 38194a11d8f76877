#pragma once
// A channel's headphone-cue switch ("ChannelCueSwitch" 1-4; its index is the channel and
// the deck that plays on it). A click on its button, or a controller's toggle, flips whether
// the deck is heard on the cue output: the state is the deck's (OutputIsCue), shown by the
// switch's light, sent to every controller's "SetMixerCueLight", and applied by the audio
// environment to the channel's volumes. Switching cue off also clears the channel's meter.
// Main thread only.
#include "controls/PressButtonCanvas.h"
#include "roles/rack/Rack.h"

class CueSwitch : public PressButtonCanvas, public RackCueSwitch {
public:
    static constexpr int kButtonX = 18; // the button's top-left corner; a click at or right
    static constexpr int kButtonY = 10; // of and below it toggles
    static constexpr int kLightX = 24;  // the light's top-left corner, one pixel above the
    static constexpr int kLightY = -1;  // canvas

    using PressButtonCanvas::PressButtonCanvas;

    // Flips the channel's cue (nothing without a rack; a switch outside 1-4 only shows the
    // press).
    void ToggleChannelCue() override;

protected:
    void Open() override;
    // Lights the light again while the deck's cue is on.
    void Event_Paint() override;
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;

private:
    // The switch's channel, 1-4, or 0 for an index outside.
    int Channel() const;
};
