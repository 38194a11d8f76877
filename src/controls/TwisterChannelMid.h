#pragma once
// A mixer channel's mid knob, "ChannelMid" 1-4 (index = deck). The environment has no mid band
// for a protected track, so the knob then shows dimmed, with its own backdrop and the
// inactive frames; it still turns and sends.
#include "controls/TwisterChannelLowMidHi.h"

class TwisterChannelMid : public TwisterChannelLowMidHi {
public:
    using TwisterChannelLowMidHi::TwisterChannelLowMidHi;

    // Sends the band's amount for the angle to the deck's EQ insert (SetEQMid, x 20 = dB)
    // while the deck holds a track.
    void MovedAction() override;
    // Both backdrops painted anew for the range preferences now stored; the one for the
    // deck's track goes up at once.
    void RecreateBackgroundImages() override;
    // The backdrop for the deck's track, dimmed frames while the track is protected.
    void CurrentMovieHasChanged() override;
};
