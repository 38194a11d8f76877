/*
 * Converts the event record to and from its 28 bytes by shifting, so the layout depends neither on
 * the host's byte order nor on struct padding. Both directions must use the same offsets.
 */
#include "hid/HidEventRecord.h"

namespace platform::hid {

namespace {

// Low byte first: 0x01020304 put at 4 stores 04 in byte 4 and 01 in byte 7.
template <typename T>
void Put(HidEventBytes& bytes, size_t at, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[at + i] = uint8_t(uint64_t(value) >> (8 * i));
}

template <typename T>
T Get(std::span<const uint8_t> bytes, size_t at) {
    // A field cut by the end reads as 0 whole: of 14 bytes, the value at 8 is read, but the time
    // stamp at 12 needs 20.
    if (at + sizeof(T) > bytes.size())
        return T(0);
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= uint64_t(bytes[at + i]) << (8 * i);
    return T(value);
}

} // namespace

HidEventBytes EncodeHidEventRecord(const HidEventRecord& record) {
    HidEventBytes bytes{};
    Put(bytes, 0, uint32_t(record.type));
    Put(bytes, 4, uint32_t(record.cookie));
    Put(bytes, 8, uint32_t(record.value));
    Put(bytes, 12, record.timeStampNs);
    Put(bytes, 20, record.longValueSize);
    Put(bytes, 24, uint32_t(record.longValueHandle));
    return bytes;
}

HidEventRecord DecodeHidEventRecord(std::span<const uint8_t> bytes) {
    HidEventRecord record;
    record.type = int32_t(Get<uint32_t>(bytes, 0));
    record.cookie = int32_t(Get<uint32_t>(bytes, 4));
    record.value = int32_t(Get<uint32_t>(bytes, 8));
    record.timeStampNs = Get<uint64_t>(bytes, 12);
    record.longValueSize = Get<uint32_t>(bytes, 20);
    record.longValueHandle = int32_t(Get<uint32_t>(bytes, 24));
    return record;
}

} // namespace platform::hid
