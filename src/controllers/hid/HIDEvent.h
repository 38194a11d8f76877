#pragma once
// One 28-byte HID event record (platform/hid/HidEventRecord.h gives the layout): made from a
// block it shares, or from element type, cookie and value in a block of its own. An event
// without a record is invalid and answers fixed values.
#include "hid/HidEventRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A memory block shared by reference: a change made through one holder is seen by all.
using HIDBlock = std::shared_ptr<std::vector<uint8_t>>;

class HIDEvent {
public:
    HIDEvent() = default;
    // A null block makes an invalid event; any other block, whatever its size, becomes Data.
    explicit HIDEvent(HIDBlock record);
    HIDEvent(int32_t elementType, int32_t cookie, int32_t value);
    // A record with the long value's bytes held by the event (a transaction's read).
    HIDEvent(HIDBlock record, HIDBlock longValue);

    bool Initialised() const { return data_ != nullptr; }
    const HIDBlock& Data() const { return data_; }

    // -1 on an invalid event.
    int32_t ElementType() const;
    int32_t Cookie() const;
    int32_t Value() const;
    int32_t LongValueSize() const;
    // The event's own long value buffer, made by SetLongValueSize; null on an invalid event,
    // when the size is 0, or when the long value is a block the event does not hold.
    HIDBlock LongValue() const;
    // The long value's memory-block handle at offset 24 (0 for the event's own buffer, which
    // no controller registered); 0 on an invalid event or when the size is 0.
    int32_t LongValuePtr() const;
    // Gives the event its own zero-filled long value buffer of `size` bytes (a negative size
    // counts as 0) and writes the size at offset 20; raises NilObjectException without a record.
    void SetLongValueSize(int32_t size);
    // Nanoseconds of CLOCK_MONOTONIC; all bits set on an invalid event.
    uint64_t AbsoluteTime() const;

    // For the library calls: the record's fields, and the bytes of the long value it holds.
    platform::hid::HidEventRecord Record() const;
    std::span<const uint8_t> LongValueBytes() const;

private:
    HIDBlock data_;
    HIDBlock ownLongValue_;
};
