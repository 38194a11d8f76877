#pragma once
// A mixer channel's high (treble) knob, "ChannelHi" 1-4 (index = deck). A protected track keeps
// the active look: the environment then sets its treble shelf from the knob's position.
#include "controls/TwisterChannelLowMidHi.h"

class TwisterChannelHi : public TwisterChannelLowMidHi {
public:
    using TwisterChannelLowMidHi::TwisterChannelLowMidHi;

    // Sends the band's amount for the angle to the deck's EQ insert (SetEQTreble, x 20 = dB)
    // while the deck holds a track.
    void MovedAction() override;
    // Both backdrops painted anew for the range preferences now stored; the one for the
    // deck's track goes up at once.
    void RecreateBackgroundImages() override;
};
