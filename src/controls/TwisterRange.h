#pragma once
// The range every mixer knob turns through, and its reset.
#include "controls/Twister.h"

inline constexpr int kMixerKnobMinAngle = -160; // degrees
inline constexpr int kMixerKnobMaxAngle = 160;

// -160..160 degrees, the knob at `resetAngle` and not being dragged.
inline void SetMixerKnobRange(Twister& knob, double resetAngle) {
    knob.minAngle = kMixerKnobMinAngle;
    knob.maxAngle = kMixerKnobMaxAngle;
    knob.Angle = resetAngle;
    knob.lastAngle = resetAngle;
    knob.MovingTwister = false;
}
