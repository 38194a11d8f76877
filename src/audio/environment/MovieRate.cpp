/*
 * Converts a playback rate to fixed point, clamping before the integer cast because casting an
 * out-of-range double is undefined.
 */
#include "audio/environment/MovieRate.h"

#include <cmath>
#include <limits>

std::optional<int32_t> MovieRateFromDouble(double inRate) {
    if (std::isnan(inRate))
        return std::nullopt;
    // 1.5 becomes 98304, and -0.5 becomes -32768.
    const double fixed = std::trunc(inRate * 65536.0);
    int32_t value = 0;
    if (fixed >= double(std::numeric_limits<int32_t>::max()))
        value = std::numeric_limits<int32_t>::max();
    else if (fixed <= double(std::numeric_limits<int32_t>::min()))
        value = std::numeric_limits<int32_t>::min();
    else
        value = int32_t(fixed);
    return value == 65536 ? 65537 : value;
}
