#pragma once
// The 28-byte HID event record that scripts read by offset, little-endian:
//   0 element type (int32)   4 cookie (int32)   8 value (int32)
//  12 time stamp (uint64, CLOCK_MONOTONIC nanoseconds)
//  20 long value size in bytes (uint32, 0 when none)
//  24 memory-block handle of the long value (int32, 0 when none): a 64-bit address does not
//     fit, so whoever registers the long value's bytes writes their handle here.
#include <array>
#include <cstdint>
#include <span>

namespace platform::hid {

constexpr size_t kHidEventRecordBytes = 28;
using HidEventBytes = std::array<uint8_t, kHidEventRecordBytes>;

struct HidEventRecord {
    int32_t type = 0;
    int32_t cookie = 0;
    int32_t value = 0;
    uint64_t timeStampNs = 0;
    uint32_t longValueSize = 0;
    int32_t longValueHandle = 0;
};

HidEventBytes EncodeHidEventRecord(const HidEventRecord& record);
// Fields that do not fit in `bytes` (shorter than 28) read as 0.
HidEventRecord DecodeHidEventRecord(std::span<const uint8_t> bytes);

} // namespace platform::hid
