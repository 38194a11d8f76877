/*
 * Converts handler records between byte orders by reversing each 32-bit word in place: 01 02 03 04
 * becomes 04 03 02 01, and a second swap restores it.
 */
#include "objrt/NSHandler2.h"

#include <algorithm>
#include <cstring>

namespace platform::objrt {

namespace {

void SwapWords(std::byte* bytes, size_t words) {
    for (size_t word = 0; word < words; ++word)
        std::reverse(bytes + word * 4, bytes + word * 4 + 4);
}

} // namespace

void NSHandler2::EndianSwapState() {
    SwapWords(reinterpret_cast<std::byte*>(state.data()), kStateWords);
}

// The 64-bit exceptionRef is swapped as two separate words, so its halves keep their places.
void NSHandler2::EndianSwap() {
    SwapWords(reinterpret_cast<std::byte*>(this), kWords);
}

void NSHandler2::SetStringValue(bool littleEndian, std::span<const std::byte> bytes) {
    std::memcpy(this, bytes.data(), std::min(bytes.size(), kBytes));
    if (!littleEndian)
        EndianSwap();
}

} // namespace platform::objrt
