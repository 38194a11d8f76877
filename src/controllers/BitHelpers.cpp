/*
 * Does the bit work on unsigned copies of the scripts' signed Integers and cuts the result back to
 * 32 bits.
 */
#include "controllers/BitHelpers.h"

#include <bit>

namespace BitHelpers {

namespace {

bool ValidShift(int32_t shift, int32_t width) {
    return shift >= 0 && shift <= 63 && width >= 1 && width <= 64;
}

uint64_t LowBits(uint64_t bits, int32_t width) {
    // Width 64 is handled apart because shifting a 64-bit word by 64 is undefined.
    return width == 64 ? bits : bits & ((uint64_t(1) << width) - 1);
}

// Sign extension of the script's Integer, then the low 32 bits of the 64-bit result.
uint64_t Widen(int32_t value) {
    return uint64_t(int64_t(value));
}
int32_t Cut(uint64_t bits) {
    return int32_t(uint32_t(bits));
}

} // namespace

bool BitIsSet(int32_t value, int32_t bit) {
    return bit >= 0 && bit <= 31 && (uint32_t(value) >> bit & 1u) != 0;
}

int32_t ShiftLeft(int32_t value, int32_t shift, int32_t width) {
    if (!ValidShift(shift, width))
        return 0;
    // Masked before and after: 0x81 shifted by 1 in width 8 gives 0x102, cut to 2.
    return Cut(LowBits(LowBits(Widen(value), width) << shift, width));
}

int32_t ShiftRight(int32_t value, int32_t shift, int32_t width) {
    if (!ValidShift(shift, width))
        return 0;
    // Zeros come in from the top of the word: -1 shifted by 4 in width 8 gives 255 >> 4 = 15.
    return Cut(LowBits(Widen(value), width) >> shift);
}

int32_t BitCount(int32_t value) {
    return std::popcount(uint32_t(value));
}

int32_t BitDiff(int32_t x, int32_t y) {
    return int32_t(uint32_t(x) & ~uint32_t(y));
}

uint32_t PackVersion(int32_t major, int32_t minor, int32_t bug, int32_t nonRelease) {
    // Version 1, 2, 3, 4 packs to 0x01020304.
    return uint32_t(ShiftLeft(major, 24, 64)) + uint32_t(ShiftLeft(minor, 16, 64)) +
           uint32_t(ShiftLeft(bug, 8, 64)) + uint32_t(nonRelease);
}

} // namespace BitHelpers
