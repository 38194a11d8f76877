#pragma once
// A mixer channel's gain knob (the rack's "ChannelGain" 1-4, index = deck): the centre is
// unity gain (256 of 512). A move sets the gain of the deck's track, and of its stutter
// sound while the deck stutters. Always drawn with the blue frames.
#include "controls/Twister.h"

class TwisterGain : public Twister {
public:
    using Twister::Twister;
    void ResetValues() override;
    void MovedAction() override;

protected:
    const std::array<QImage, 73>& Frames() const override;
};
