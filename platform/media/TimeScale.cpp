#include "media/TimeScale.h"

namespace platform::media {

int64_t Rescale(int64_t value, int64_t fromScale, int64_t toScale) {
    if (fromScale <= 0 || toScale <= 0)
        return 0; // no time scale: no time, rather than a division by zero
    // 128-bit intermediate: a time value times a scale overflows 64 bits for long tracks.
    __extension__ using Wide = __int128;
    const Wide product = Wide(value) * toScale;
    const Wide half = fromScale / 2;
    const Wide rounded = product >= 0 ? (product + half) / fromScale : -((-product + half) / fromScale);
    return int64_t(rounded);
}

} // namespace platform::media
