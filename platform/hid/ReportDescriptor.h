#pragma once
// Our own parser of HID report descriptors. It turns the descriptor's items into elements:
// one per collection, one per field of a variable main item and one per slot of an array,
// with cookies from 1 in descriptor order, and notes where each field lies in its report.
// Descriptors come from devices: anything malformed, nested too deeply or describing
// reports past kMaxReportBytes is refused, and nothing grows with what a usage range or a
// report count claims beyond those bounds.
#include "hid/HidTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::hid {

enum class ReportKind : uint8_t { Input = 0, Output = 1, Feature = 2, None = 3 };

struct HidElement {
    HidElementRecord record;
    ReportKind report = ReportKind::None; // None for a collection
    uint8_t reportID = 0;                 // 0 on a device without report IDs
    uint32_t bitOffset = 0;               // within the report, after the ID byte
    bool isSigned = false;                // the logical minimum is below 0
    bool isArray = false;
    bool isConstant = false;
    int32_t parent = -1; // index of the enclosing collection's element, -1 at the top
    // Fields wider than 32 bits carry their value as bytes (a "long value").
    bool IsLong() const { return record.sizeBits > 32; }
    uint32_t LongBytes() const { return (uint32_t(record.sizeBits) + 7) / 8; }
};

struct HidReportLayout {
    ReportKind kind;
    uint8_t id;
    uint32_t bits; // after the ID byte
    uint32_t Bytes() const { return (bits + 7) / 8; }
};

struct HidDescriptor {
    std::vector<HidElement> elements; // element i has cookie i + 1
    std::vector<HidReportLayout> reports;
    bool usesReportIDs = false;
    int32_t usagePage = 0; // of the first application collection
    int32_t usage = 0;

    // The report's length in bytes after the ID byte; 0 when the descriptor has no such report.
    uint32_t ReportBytes(ReportKind kind, uint8_t id) const;
    // The device record's counts of elements by kind and by usage.
    void CountInto(HidDeviceRecord& device) const;
};

// Limits past which a descriptor is refused.
constexpr size_t kMaxDescriptorBytes = 65536;
constexpr int kMaxCollectionDepth = 64;
constexpr int kMaxPushDepth = 32;
constexpr size_t kMaxElements = 16384;
constexpr size_t kMaxLocalUsages = 1024; // usage and usage-range items before one main item

// kHidSuccess and the descriptor, or kHidErrBadDescriptor with the reason in `reason`.
int32_t ParseReportDescriptor(std::span<const uint8_t> bytes, HidDescriptor& out,
                              std::string* reason = nullptr);

} // namespace platform::hid
