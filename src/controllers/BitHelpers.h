#pragma once
// The bit and version helpers controller scripts call on their controller. Values are the
// scripts' 32-bit Integers; the shifts work on the value sign-extended to 64 bits and give
// back the low 32 bits of the result. Nothing here has undefined behaviour for any input.
#include <cstdint>

namespace BitHelpers {

// Whether bit `bit` of `value` is set; bit 0 is the least significant. Bits outside 0-31
// are never set.
bool BitIsSet(int32_t value, int32_t bit);
// `value` shifted by `shift` bits within a word of `width` bits: only the low `width` bits of
// the value take part and the low `width` bits of the result are kept (width 64: the plain
// 64-bit shift, so -1 shifted right by 60 gives 15). A shift outside 0-63 or a width outside
// 1-64 gives 0.
int32_t ShiftLeft(int32_t value, int32_t shift, int32_t width);
int32_t ShiftRight(int32_t value, int32_t shift, int32_t width);
int32_t BitCount(int32_t value);
// x AND NOT y: the bits of x that are not set in y (so BitClear and BitDiff agree).
int32_t BitDiff(int32_t x, int32_t y);

// The packed program version: major << 24 + minor << 16 + bug << 8 + nonRelease, added in 32
// bits without masking, so a field of 256 or more carries into the one above.
uint32_t PackVersion(int32_t major, int32_t minor, int32_t bug, int32_t nonRelease);

} // namespace BitHelpers
