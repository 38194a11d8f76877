#pragma once
// The record of one pending exception handler, as the runtime keeps it: 784 bytes, 196
// words of 32 bits. The runtime unwinds with a C++ exception rather than a long jump, so
// `state` is never filled; only `exceptionRef` carries anything back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::objrt {

struct NSHandler2 {
    static constexpr size_t kStateWords = 192;
    static constexpr size_t kWords = 196;
    static constexpr size_t kBytes = kWords * 4;

    // Left unset by a plain declaration: a record is made for every guarded send, and
    // clearing 768 bytes that nothing reads cost more than the send. `NSHandler2 record{}`
    // clears it.
    std::array<uint32_t, kStateWords> state;
    // Bytes 768-775: ids are 64-bit here, so the id takes the word behind it too.
    int64_t exceptionRef = 0;
    uint32_t runtimeWord2 = 0;
    uint32_t runtimeWord3 = 0;

    // Byte-swaps each of the 192 words of `state`.
    void EndianSwapState();
    // Byte-swaps all 196 words of the record.
    void EndianSwap();
    // Copies the first 784 bytes of `bytes` over the record (fewer when there are fewer);
    // when `littleEndian` is false the record is then swapped.
    void SetStringValue(bool littleEndian, std::span<const std::byte> bytes);
};

static_assert(sizeof(NSHandler2) == NSHandler2::kBytes);

} // namespace platform::objrt
