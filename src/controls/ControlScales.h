#pragma once
// The one rounding rule of every knob and fader scale: nearest whole number, exact halves
// away from zero. It gives the halves the scales rely on: a knob's centre reads 64 of 127
// and 128 of 255; a fader set to 64 of 127 reads 63 back.
#include <cmath>

inline int RoundScale(double value) {
    return static_cast<int>(std::lround(value));
}
