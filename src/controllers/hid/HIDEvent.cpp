/*
 * Keeps an event as encoded bytes in a block that may be shared, and decodes the whole record
 * again for each field asked for, so a change made by another holder shows at once. The bytes of a
 * long value live apart from the record, in a second buffer that SetLongValueSize or a
 * transaction's read supplies.
 */
#include "controllers/hid/HIDEvent.h"

#include "core/Exceptions.h"

#include <algorithm>

HIDEvent::HIDEvent(HIDBlock record) : data_(std::move(record)) {}

// The test of data_ relies on data_ being declared, and so initialised, before ownLongValue_.
HIDEvent::HIDEvent(HIDBlock record, HIDBlock longValue)
    : data_(std::move(record)), ownLongValue_(data_ ? std::move(longValue) : nullptr) {}

HIDEvent::HIDEvent(int32_t elementType, int32_t cookie, int32_t value) {
    platform::hid::HidEventRecord record;
    record.type = elementType;
    record.cookie = cookie;
    record.value = value;
    const auto bytes = platform::hid::EncodeHidEventRecord(record);
    data_ = std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end());
}

platform::hid::HidEventRecord HIDEvent::Record() const {
    return data_ ? platform::hid::DecodeHidEventRecord(*data_) : platform::hid::HidEventRecord{};
}

int32_t HIDEvent::ElementType() const {
    return data_ ? Record().type : -1;
}

int32_t HIDEvent::Cookie() const {
    return data_ ? Record().cookie : -1;
}

int32_t HIDEvent::Value() const {
    return data_ ? Record().value : -1;
}

int32_t HIDEvent::LongValueSize() const {
    return data_ ? int32_t(Record().longValueSize) : -1;
}

HIDBlock HIDEvent::LongValue() const {
    if (!data_ || Record().longValueSize == 0)
        return nullptr;
    return ownLongValue_;
}

int32_t HIDEvent::LongValuePtr() const {
    if (!data_)
        return 0;
    const auto record = Record();
    return record.longValueSize == 0 ? 0 : record.longValueHandle;
}

void HIDEvent::SetLongValueSize(int32_t size) {
    if (!data_)
        throw NilObjectException(QStringLiteral("The HID event has no record"));
    const uint32_t bytes = uint32_t(std::max(size, 0));
    ownLongValue_ = std::make_shared<std::vector<uint8_t>>(bytes, 0);
    auto record = Record();
    record.longValueSize = bytes;
    record.longValueHandle = 0;
    // Only bytes from 20 on are written back: size at 20, handle at 24. A 24-byte block therefore
    // takes the size but not the handle.
    const auto encoded = platform::hid::EncodeHidEventRecord(record);
    // A block shorter than a record takes only the bytes that fit.
    for (size_t at = 20; at < encoded.size() && at < data_->size(); ++at)
        (*data_)[at] = encoded[at];
}

uint64_t HIDEvent::AbsoluteTime() const {
    return data_ ? Record().timeStampNs : UINT64_MAX;
}

// The length is the buffer's, not the record's size field. The span ends with the buffer, which
// SetLongValueSize replaces.
std::span<const uint8_t> HIDEvent::LongValueBytes() const {
    if (!ownLongValue_)
        return {};
    return *ownLongValue_;
}
