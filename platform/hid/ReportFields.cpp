/*
 * Moves single fields between a report's packed bits and plain integers or byte strings. Each
 * function first puts the field through one shared bounds test, and the indexing after it relies
 * on that. Fields of up to 32 bits travel in one integer; the long variants use bytes, lowest
 * first, and copy whole bytes where the alignment allows. Writes leave the neighbouring bits as
 * they were.
 */
#include "hid/ReportFields.h"

#include <cstring>

namespace platform::hid {

namespace {

// Summed in 64 bits, since an offset near 2^32 plus a width would wrap in 32 and pass as small.
// Refusing a width of 0 keeps `bits - 1` in ReadField from wrapping.
bool Inside(size_t reportBytes, uint32_t bitOffset, uint32_t bits) {
    return bits > 0 && uint64_t(bitOffset) + bits <= uint64_t(reportBytes) * 8;
}

} // namespace

bool ReadField(std::span<const uint8_t> report, uint32_t bitOffset, uint32_t bits, bool isSigned,
               int32_t& value) {
    if (bits > 32 || !Inside(report.size(), bitOffset, bits))
        return false;
    // At most 32 + 7 bits: five bytes hold the field whatever its shift.
    const size_t first = bitOffset / 8;
    // 10 bits from offset 13 lie in bytes 1 to 2; shifting by 5 and masking with 0x3FF leaves the
    // field.
    const size_t last = (size_t(bitOffset) + bits - 1) / 8;
    uint64_t word = 0;
    for (size_t i = first; i <= last; ++i)
        word |= uint64_t(report[i]) << (8 * (i - first));
    word >>= bitOffset % 8;
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    uint32_t raw = uint32_t(word & mask);
    // An 8-bit 0xFF becomes 0xFFFFFFFF, which is -1; a 32-bit field already has its sign in place.
    if (isSigned && bits < 32 && (raw >> (bits - 1)) & 1)
        raw |= ~uint32_t(mask);
    value = int32_t(raw);
    return true;
}

bool WriteField(std::span<uint8_t> report, uint32_t bitOffset, uint32_t bits, uint32_t value) {
    if (bits > 32 || !Inside(report.size(), bitOffset, bits))
        return false;
    for (uint32_t i = 0; i < bits; ++i) {
        const uint32_t at = bitOffset + i;
        const uint8_t bit = uint8_t(1u << (at % 8));
        if ((value >> i) & 1)
            report[at / 8] |= bit;
        else
            report[at / 8] &= uint8_t(~bit);
    }
    return true;
}

bool ReadLongField(std::span<const uint8_t> report, uint32_t bitOffset, uint32_t bits,
                   std::span<uint8_t> out) {
    const size_t bytes = (size_t(bits) + 7) / 8;
    if (out.size() < bytes || !Inside(report.size(), bitOffset, bits))
        return false;
    if (bitOffset % 8 == 0) {
        std::memcpy(out.data(), report.data() + bitOffset / 8, bytes);
    } else {
        const uint32_t shift = bitOffset % 8;
        const size_t first = bitOffset / 8;
        for (size_t i = 0; i < bytes; ++i) {
            const uint32_t low = report[first + i] >> shift;
            // The report's last byte has no successor to borrow bits from, so zeros stand in.
            const uint32_t high =
                first + i + 1 < report.size() ? uint32_t(report[first + i + 1]) << (8 - shift) : 0;
            out[i] = uint8_t(low | high);
        }
    }
    // Whole bytes were gathered, so a following field's bits may have come along: a 12-bit field
    // keeps only 0x0F of its second byte.
    if (bits % 8)
        out[bytes - 1] &= uint8_t((1u << (bits % 8)) - 1);
    return true;
}

bool WriteLongField(std::span<uint8_t> report, uint32_t bitOffset, uint32_t bits,
                    std::span<const uint8_t> value) {
    if (!Inside(report.size(), bitOffset, bits))
        return false;
    // The width must be whole bytes too, or the copy would overwrite the next field's bits.
    if (bitOffset % 8 == 0 && bits % 8 == 0) {
        const size_t bytes = bits / 8;
        const size_t copied = value.size() < bytes ? value.size() : bytes;
        std::memcpy(report.data() + bitOffset / 8, value.data(), copied);
        std::memset(report.data() + bitOffset / 8 + copied, 0, bytes - copied);
        return true;
    }
    for (uint32_t i = 0; i < bits; ++i) {
        const bool set = i / 8 < value.size() && ((value[i / 8] >> (i % 8)) & 1);
        const uint32_t at = bitOffset + i;
        const uint8_t bit = uint8_t(1u << (at % 8));
        report[at / 8] = set ? uint8_t(report[at / 8] | bit) : uint8_t(report[at / 8] & ~bit);
    }
    return true;
}

} // namespace platform::hid
