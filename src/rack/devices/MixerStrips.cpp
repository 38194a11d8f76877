#include "rack/devices/MixerStrips.h"

#include <cmath>

int Near(double x) {
    return int(std::floor(x + 0.5));
}

MixerStrips MixerStrips::ForWidth(int deviceWidth) {
    // The strip width is held in single precision; the products are taken in double.
    const float w = float(double(deviceWidth - 78) / 6.0);
    std::array<int, 7> edge{};
    for (int i = 1; i <= 6; ++i)
        edge[size_t(i)] = Near(double(i) * double(w));
    MixerStrips strips;
    for (size_t i = 1; i <= 6; ++i) {
        strips.width[i] = edge[i] - edge[i - 1];
        strips.left[i] = 39 + edge[i - 1];
        const int c = i == 1 ? 54 : i == 6 ? 98 : 154;
        strips.content[i] = strips.left[i] + Near(double(strips.width[i] - c) / 2.0);
    }
    return strips;
}
