#pragma once
// Conversion of time values between time scales (units per second).
#include <cstdint>

namespace platform::media {

// `value` units of `fromScale` expressed in units of `toScale`, rounded to the nearest
// unit, halves away from zero; 0 when a scale is not > 0.
int64_t Rescale(int64_t value, int64_t fromScale, int64_t toScale);

} // namespace platform::media
