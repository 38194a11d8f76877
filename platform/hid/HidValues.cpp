// Element values, the output transaction and whole reports.
#include "hid/HidLibrary.h"
#include "hid/HidStatus.h"
#include "hid/ReportFields.h"

#include <algorithm>
#include <cstring>

namespace platform::hid {

namespace {

// Reads and writes element values through the reports that carry them. HIDSetElementValue turns
// the caller's record into an ElementValue, writes it into a copy of the element's last-set report
// and sends the whole report, since a device takes reports and not single fields. lastSet, guarded
// by the device's lock, keeps those bytes so that the other fields of the report hold their
// values. A transaction collects values per element index and sends them on commit, one report for
// all elements that share a kind and ID. HIDSetReport sends the caller's own bytes instead.
bool IsWritable(const HidElement& element) {
    return (element.report == ReportKind::Output || element.report == ReportKind::Feature) &&
           !element.isConstant;
}

// The element's report as last set, made of zeros the first time. Under the device's lock.
std::vector<uint8_t>& LastSetLocked(HidDeviceState& device, const HidElement& element) {
    // The lookup makes an empty entry for a key seen for the first time. The returned reference
    // stays valid while other reports are added, as map nodes do not move.
    auto& bytes = device.lastSet[{element.report, element.reportID}];
    if (bytes.empty())
        bytes.assign(device.descriptor.ReportBytes(element.report, element.reportID), 0);
    return bytes;
}

// A value for one element: a number, or the bytes of a long value.
struct ElementValue {
    int32_t value = 0;
    std::vector<uint8_t> longValue;
    bool isLong = false;
};

// Checks a value handed in as an event record and its long value's bytes, and gives it the
// field's own form: bytes for a field wider than 32 bits, a number otherwise.
int32_t TakeValue(const HidElement& element, const HidEventRecord& record, std::span<const uint8_t> longValue,
                  ElementValue& out) {
    out = {};
    out.isLong = element.IsLong();
    std::span<const uint8_t> bytes;
    uint8_t number[4];
    // A size of 0 means the number itself is the value. It is spread low byte first, so 0x1234
    // becomes 34 12 00 00 and the code below handles both forms alike.
    if (record.longValueSize == 0) {
        for (int i = 0; i < 4; ++i)
            number[i] = uint8_t(uint32_t(record.value) >> (8 * i));
        bytes = number;
    } else {
        // The size must be covered both by the bytes handed in and by the element; a smaller size
        // is fine and leaves the high bytes zero.
        if (record.longValueSize > longValue.size() || record.longValueSize > element.LongBytes())
            return kHidErrBadArgument;
        bytes = longValue.first(record.longValueSize);
    }
    if (out.isLong) {
        // A number put into a wider field is filled up with zeros, not with its sign: -1 in a
        // six-byte field gives FF FF FF FF 00 00.
        out.longValue.assign(element.LongBytes(), 0);
        std::memcpy(out.longValue.data(), bytes.data(), std::min(bytes.size(), out.longValue.size()));
    } else {
        uint32_t value = 0;
        for (size_t i = 0; i < bytes.size() && i < 4; ++i)
            value |= uint32_t(bytes[i]) << (8 * i);
        out.value = int32_t(value);
    }
    return kHidSuccess;
}

void WriteValue(std::vector<uint8_t>& report, const HidElement& element, const ElementValue& value) {
    const uint32_t bits = uint32_t(element.record.sizeBits);
    if (value.isLong)
        WriteLongField(report, element.bitOffset, bits, value.longValue);
    else
        WriteField(report, element.bitOffset, bits, uint32_t(value.value));
}

ElementValue ReadValue(std::span<const uint8_t> report, const HidElement& element) {
    ElementValue out;
    if (element.IsLong()) {
        out.isLong = true;
        out.longValue.assign(element.LongBytes(), 0);
        ReadLongField(report, element.bitOffset, uint32_t(element.record.sizeBits), out.longValue);
    } else {
        ReadField(report, element.bitOffset, uint32_t(element.record.sizeBits), element.isSigned, out.value);
    }
    return out;
}

// Sends one report of the element's kind and ID; `payload` is without the ID byte.
// Under the device's lock.
int32_t SendLocked(HidDeviceState& device, ReportKind kind, uint8_t id, std::span<const uint8_t> payload) {
    if (const int32_t status = OpenConnectionLocked(device); status != kHidSuccess)
        return status;
    // A payload of three bytes goes out as four, the ID first; HIDSetReport passes 0 as the ID
    // when the device uses none.
    std::vector<uint8_t> report(payload.size() + 1);
    report[0] = id;
    if (!payload.empty())
        std::memcpy(report.data() + 1, payload.data(), payload.size());
    const int32_t status = kind == ReportKind::Feature ? device.connection->SetFeature(report)
                                                       : device.connection->WriteOutput(report);
    if (status == kHidErrDeviceGone)
        device.gone = true;
    return status;
}

// Sets the element in its report and sends the report; the report is remembered as last
// set only when it was sent.
int32_t SetAndSendLocked(HidDeviceState& device,
                         const std::vector<std::pair<uint32_t, ElementValue>>& values) {
    // Working copies: two elements in output report 1 change the same copy and go out in one send,
    // and lastSet keeps its old bytes until that send succeeds.
    std::map<std::pair<ReportKind, uint8_t>, std::vector<uint8_t>> reports;
    for (const auto& [index, value] : values) {
        const HidElement& element = device.descriptor.elements[index];
        const auto key = std::pair{element.report, element.reportID};
        auto it = reports.find(key);
        if (it == reports.end())
            it = reports.emplace(key, LastSetLocked(device, element)).first;
        WriteValue(it->second, element, value);
    }
    // Reports go out one by one and the first failure stops the loop. Those sent before it stay
    // sent and remembered; the failed one and the rest keep their old bytes in lastSet.
    for (auto& [key, bytes] : reports) {
        if (const int32_t status = SendLocked(device, key.first, key.second, bytes); status != kHidSuccess)
            return status;
        device.lastSet[key] = std::move(bytes);
    }
    return kHidSuccess;
}

ElementValue CurrentValueLocked(HidDeviceState& device, uint32_t index) {
    const HidElement& element = device.descriptor.elements[index];
    // The device is not asked: before the first successful send, the field is read from zeroed
    // bytes.
    return ReadValue(LastSetLocked(device, element), element);
}

void FillRecord(const HidElement& element, const ElementValue& value, HidEventRecord& record,
                std::vector<uint8_t>* longValue) {
    record = {};
    record.type = element.record.type;
    record.cookie = element.record.cookie;
    // A long value travels in longValue alone, so the number is 0 and longValueSize tells the byte
    // count, even when longValue is null.
    record.value = value.isLong ? 0 : value.value;
    if (value.isLong) {
        record.longValueSize = uint32_t(value.longValue.size());
        if (longValue)
            *longValue = value.longValue;
    } else if (longValue) {
        longValue->clear();
    }
}

} // namespace

int32_t HIDSetReport(int32_t handle, uint32_t reportType, uint32_t reportID, std::span<const uint8_t> bytes) {
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    // Input reports cannot be set, so their type is refused like an unknown one. An ID over 255
    // would be cut by the cast to one byte below: 257 would become 1.
    if (reportID > 255 || bytes.size() > kMaxReportBytes ||
        (reportType != kReportTypeOutput && reportType != kReportTypeFeature))
        return kHidErrBadArgument;
    std::lock_guard guard(device->lock);
    const ReportKind kind = reportType == kReportTypeFeature ? ReportKind::Feature : ReportKind::Output;
    return SendLocked(*device, kind, uint8_t(device->descriptor.usesReportIDs ? reportID : 0), bytes);
}

int32_t HIDGetElementValue(int32_t handle, int32_t elementHandle) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return 0;
    const HidElement& element = device->descriptor.elements[index];
    std::lock_guard guard(device->lock);
    switch (element.report) {
    case ReportKind::Input:
        // Input comes from the decoder, which ReadReports feeds under the same lock; nothing is
        // read from the device here.
        return device->decoder.Value(index);
    case ReportKind::Feature: {
        // One byte more than the report itself, for the ID in front, which tells the device which
        // report is wanted.
        std::vector<uint8_t> report(1 + device->descriptor.ReportBytes(element.report, element.reportID));
        report[0] = element.reportID;
        // A failed open or read falls back to the last-set bytes, so the caller gets a number and
        // no error. Only the number is returned, which is 0 for a long field.
        if (OpenConnectionLocked(*device) == kHidSuccess &&
            device->connection->GetFeature(report) == kHidSuccess && !report.empty())
            return ReadValue(std::span<const uint8_t>(report).subspan(1), element).value;
        return CurrentValueLocked(*device, index).value;
    }
    case ReportKind::Output:
        return CurrentValueLocked(*device, index).value;
    case ReportKind::None:
        return 0;
    }
    return 0;
}

int32_t HIDSetElementValue(int32_t handle, int32_t elementHandle, const HidEventRecord& record,
                           std::span<const uint8_t> longValue) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    const HidElement& element = device->descriptor.elements[index];
    if (!IsWritable(element))
        return kHidErrWrongElementKind;
    ElementValue value;
    if (const int32_t status = TakeValue(element, record, longValue, value); status != kHidSuccess)
        return status;
    std::lock_guard guard(device->lock);
    return SetAndSendLocked(*device, {{index, std::move(value)}});
}

int32_t HIDTransactionAddElement(int32_t handle, int32_t elementHandle) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    if (!IsWritable(device->descriptor.elements[index]))
        return kHidErrWrongElementKind;
    std::lock_guard guard(device->lock);
    // Adding an element twice keeps the value and default already held.
    if (device->transaction.count(index))
        return kHidSuccess;
    const ElementValue current = CurrentValueLocked(*device, index);
    HidDeviceState::Held held;
    // The default is a snapshot: if 5 is the last-set value now and 9 is sent later, the default
    // stays 5.
    held.defaultValue = current.value;
    held.defaultLongValue = current.longValue;
    device->transaction.emplace(index, std::move(held));
    return kHidSuccess;
}

int32_t HIDTransactionRemoveElement(int32_t handle, int32_t elementHandle) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    std::lock_guard guard(device->lock);
    return device->transaction.erase(index) ? kHidSuccess : kHidErrNotInTransaction;
}

int32_t HIDTransactionSetElementValue(int32_t handle, int32_t elementHandle, const HidEventRecord& record,
                                      std::span<const uint8_t> longValue) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    ElementValue value;
    // No check for a writable element is needed, as HIDTransactionAddElement lets no other into
    // the transaction; an element that is not a member ends in kHidErrNotInTransaction.
    if (const int32_t status = TakeValue(device->descriptor.elements[index], record, longValue, value);
        status != kHidSuccess)
        return status;
    std::lock_guard guard(device->lock);
    const auto it = device->transaction.find(index);
    if (it == device->transaction.end())
        return kHidErrNotInTransaction;
    it->second.hasValue = true;
    it->second.value = value.value;
    it->second.longValue = std::move(value.longValue);
    return kHidSuccess;
}

int32_t HIDTransactionCommit(int32_t handle) {
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    std::lock_guard guard(device->lock);
    std::vector<std::pair<uint32_t, ElementValue>> values;
    // Members without a value are left out, so their fields go out with the last-set bits.
    for (const auto& [index, held] : device->transaction)
        if (held.hasValue)
            values.push_back(
                {index, {held.value, held.longValue, device->descriptor.elements[index].IsLong()}});
    if (values.empty())
        return kHidSuccess;
    const int32_t status = SetAndSendLocked(*device, values);
    // Members stay in the transaction with their defaults, ready for new values. After a failure
    // the values are kept too, so a second commit sends all of them again, including reports that
    // had already gone out.
    if (status == kHidSuccess)
        for (auto& [index, held] : device->transaction) {
            held.hasValue = false;
            held.longValue.clear();
        }
    return status;
}

int32_t HIDTransactionClear(int32_t handle) {
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    std::lock_guard guard(device->lock);
    // Drops members, values and defaults together, so an element has to be added again before it
    // can take a value.
    device->transaction.clear();
    return kHidSuccess;
}

int32_t HIDTransactionGetElementValue(int32_t handle, int32_t elementHandle, HidEventRecord& record,
                                      std::vector<uint8_t>* longValue) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    const HidElement& element = device->descriptor.elements[index];
    std::lock_guard guard(device->lock);
    const auto it = device->transaction.find(index);
    if (it == device->transaction.end())
        return kHidErrNotInTransaction;
    // Without a held value the answer is the last-set one, not the default. After a commit of 7
    // this therefore still gives 7, now from lastSet.
    const ElementValue value = it->second.hasValue
                                   ? ElementValue{it->second.value, it->second.longValue, element.IsLong()}
                                   : CurrentValueLocked(*device, index);
    FillRecord(element, value, record, longValue);
    return kHidSuccess;
}

int32_t HIDTransactionGetElementDefault(int32_t handle, int32_t elementHandle, HidEventRecord& record,
                                        std::vector<uint8_t>* longValue) {
    uint32_t index = 0;
    const auto device = HidLibrary::Instance().Element(handle, elementHandle, index);
    if (!device)
        return kHidErrInvalidHandle;
    const HidElement& element = device->descriptor.elements[index];
    std::lock_guard guard(device->lock);
    const auto it = device->transaction.find(index);
    if (it == device->transaction.end())
        return kHidErrNotInTransaction;
    const HidDeviceState::Held& held = it->second;
    // Gives the snapshot from the time of adding, whatever was set or committed since.
    FillRecord(element, {held.defaultValue, held.defaultLongValue, element.IsLong()}, record, longValue);
    return kHidSuccess;
}

} // namespace platform::hid
