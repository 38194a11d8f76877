#pragma once
// Conversions of the beat tracker's float sample positions to whole sample frames.
#include <climits>
#include <cmath>

// floor(x) as an int, clamped to the int range; a value that is not a number gives 0.
inline int FloorToInt(double x) {
    if (std::isnan(x))
        return 0;
    const double f = std::floor(x);
    if (f <= double(INT_MIN))
        return INT_MIN;
    if (f >= double(INT_MAX))
        return INT_MAX;
    return int(f);
}
