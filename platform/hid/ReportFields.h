#pragma once
// Reading and writing one field of a report: `bits` bits from `bitOffset` (bit 0 is the
// least significant bit of the first byte, as HID lays reports out). A field that does not
// lie wholly inside the bytes given is neither read nor written.
#include <cstdint>
#include <span>

namespace platform::hid {

// A field of 1 to 32 bits; false (and `value` untouched) when it is not wholly inside.
// A signed field is sign-extended from its top bit.
bool ReadField(std::span<const uint8_t> report, uint32_t bitOffset, uint32_t bits, bool isSigned,
               int32_t& value);
// Writes the low `bits` (1 to 32) bits of `value`; false when the field is not wholly inside.
bool WriteField(std::span<uint8_t> report, uint32_t bitOffset, uint32_t bits, uint32_t value);

// A field of any width as (bits + 7) / 8 bytes, the first byte holding its lowest bits and
// the bits above the field's width in the last byte 0. `out` must hold that many bytes.
bool ReadLongField(std::span<const uint8_t> report, uint32_t bitOffset, uint32_t bits,
                   std::span<uint8_t> out);
// Writes the field's bits from `value` (bytes past its end count as 0).
bool WriteLongField(std::span<uint8_t> report, uint32_t bitOffset, uint32_t bits,
                    std::span<const uint8_t> value);

} // namespace platform::hid
