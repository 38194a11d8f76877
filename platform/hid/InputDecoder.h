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

// Plain values, so that a batch of events costs no allocation: a long value's bytes (fields
// wider than 32 bits) go to a buffer beside the events.
struct HidInputEvent {
    int32_t type;
    int32_t cookie;
    int32_t value;
    uint32_t longSize; // bytes of the long value; 0 for other fields
    uint64_t timeStampNs;
    size_t longOffset; // where the long value starts in the buffer
};

class InputDecoder {
public:
    explicit InputDecoder(const HidDescriptor& descriptor);

    // `report` as read from the device: the report ID first when the device uses IDs.
    // Appends the events to `events` and their long values' bytes to `longValues`; returns
    // how many events it appended.
    size_t Decode(std::span<const uint8_t> report, uint64_t timeStampNs, std::vector<HidInputEvent>& events,
                  std::vector<uint8_t>& longValues);

    // The last value read for element `index` (0 before any report, and for long fields).
    int32_t Value(size_t index) const;
    // The last bytes read for a long field (zeros before any report; empty for other fields).
    const std::vector<uint8_t>& LongValue(size_t index) const;

private:
    // Kept small and with its last value, so that a report's fields are read in one sweep.
    struct Field {
        int32_t last;     // the value last read
        uint32_t element; // index into the descriptor's elements
        uint32_t bitOffset;
        uint32_t bits;
        uint32_t firstByte; // bitOffset / 8
        uint32_t shift;     // bitOffset % 8
        uint64_t mask;      // the low `bits` bits
        int32_t type;
        int32_t cookie;
        bool isSigned;
        bool relative;
        bool isLong;
    };

    std::vector<Field>* FieldsOf(uint8_t reportID);
    // Hidden: bound inside the library, so that Decode's loop can have it inlined where a call
    // through the symbol table cost each field a tenth of its time.
    [[gnu::visibility("hidden")]] static bool Read(const Field& field, std::span<const uint8_t> report,
                                                   int32_t& value);

    bool usesReportIDs_;
    std::vector<std::vector<Field>> fieldsByID_;        // [report ID]
    std::vector<std::pair<uint8_t, uint32_t>> fieldOf_; // [element]: report ID, place among its fields
    std::vector<std::vector<uint8_t>> longValues_;      // [element], filled for long fields
    std::vector<uint8_t> scratch_;
};

} // namespace platform::hid
