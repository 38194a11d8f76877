#pragma once
// The internal mixer's six strips (cue level, channels 1-4, master) spread over the
// device's width, computed once for both its backdrop and its layout so that the labels
// and separators line up with the controls. Pixels, window x (the device's left is 0).
#include <array>

struct MixerStrips {
    std::array<int, 7> left{};    // left edge of strip 1-6 (element 0 unused)
    std::array<int, 7> width{};   // width of strip 1-6
    std::array<int, 7> content{}; // x of the strip's content, centred on its content width

    static MixerStrips ForWidth(int deviceWidth);
};

// The whole number nearest to x, a half rounded up (as the crossfader's centring does).
int Near(double x);
