#pragma once
// Turns input reports into element events: an absolute element gives an event when its
// value changes, a relative one whenever its value is not 0. The decoder remembers each
// input element's last value, which is also what an input element's value reads as.
// A report shorter than its descriptor says updates only the fields it holds wholly; bytes
// past the described length are ignored.
#include "hid/ReportDescriptor.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::hid {

struct HidInputEvent {
    int32_t type = 0;
    int32_t cookie = 0;
    int32_t value = 0;
    uint64_t timeStampNs = 0;
    std::vector<uint8_t> longValue; // for fields wider than 32 bits; empty otherwise
};

class InputDecoder {
public:
    explicit InputDecoder(const HidDescriptor& descriptor);

    // `report` as read from the device: the report ID first when the device uses IDs.
    // Appends the events to `events`; returns how many it appended.
    size_t Decode(std::span<const uint8_t> report, uint64_t timeStampNs, std::vector<HidInputEvent>& events);

    // The last value read for element `index` (0 before any report, and for long fields).
    int32_t Value(size_t index) const { return index < values_.size() ? values_[index] : 0; }
    // The last bytes read for a long field (zeros before any report; empty for other fields).
    const std::vector<uint8_t>& LongValue(size_t index) const;

private:
    struct Field {
        uint32_t element; // index into the descriptor's elements
        uint32_t bitOffset;
        uint32_t bits;
        int32_t type;
        int32_t cookie;
        bool isSigned;
        bool relative;
        bool isLong;
    };

    const std::vector<Field>* FieldsOf(uint8_t reportID) const;

    bool usesReportIDs_;
    std::vector<std::vector<Field>> fieldsByID_;   // [report ID]
    std::vector<int32_t> values_;                  // [element]
    std::vector<std::vector<uint8_t>> longValues_; // [element], filled for long fields
    std::vector<uint8_t> scratch_;
};

} // namespace platform::hid
