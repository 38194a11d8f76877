#pragma once
// The headphone cue-level knob (the rack's "CueLevelTwister"): fully up at reset (255 of
// 255). A move makes the audio environment recompute every deck's volumes, in which the
// knob is the level of the decks switched to cue.
#include "controls/Twister.h"

class TwisterCue : public Twister {
public:
    using Twister::Twister;
    void ResetValues() override;
    void MovedAction() override;
};
