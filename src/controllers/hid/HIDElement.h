#pragma once
// One element of a HID device: a control (button, axis, light, feature) or a collection.
// It reads its description from the HID layer's element record, reads and writes its value,
// and works its device's output transaction. An element without a record (handle 0) is
// invalid: it answers -1 or "" and never calls the layer. Handles go stale when the device
// list is released; a stale element answers as an invalid one.
#include "controllers/hid/HIDEvent.h"
#include "hid/HidTypes.h"

#include <QString>
#include <cstdint>
#include <span>

class HIDElement {
public:
    // Handles of the element and of its device, as the HID layer hands them out (0: none).
    HIDElement(int32_t elementRecord, int32_t deviceRecord);

    bool Initialised() const { return element_ != 0; }
    int32_t Data() const { return element_; }
    int32_t DevicePtr() const { return device_; }

    int32_t Type() const;
    int32_t HIDUsage() const;
    int32_t HIDUsagePage() const;
    int32_t MinValuePossible() const;
    int32_t MaxValuePossible() const;
    int32_t ScaledMinValuePossible() const;
    int32_t ScaledMaxValuePossible() const;
    int32_t SizeOfDataInBits() const;
    int32_t ReportsAreRelativeToLastReport() const;
    int32_t ElementWrapsAround() const;
    int32_t ValuesAreNonLinearToElementMovement() const;
    int32_t ElementHasANullState() const;
    int32_t ElementHasAPreferredState() const;
    int32_t UnitsValueIsReportedIn() const;
    int32_t ExponentForUnits() const;
    QString Name() const;
    int32_t Cookie() const;

    int32_t Value() const;
    // Writes the value to the device at once; the status is dropped.
    void SetValue(int32_t value);
    QString TypeAsString() const;
    QString UsageAsString() const;

    // Raise NilObjectException for a null event or one without a record.
    int32_t SetValueFromHIDEvent(const HIDEvent* event);
    int32_t TransactionSetValueFromHIDEvent(const HIDEvent* event);
    // The first `size` bytes of `source` as the element's long value; a size below 0 or past
    // the source's end answers kHidErrBadArgument and sends nothing.
    int32_t SetLongValue(int32_t size, std::span<const uint8_t> source);
    int32_t TransactionSetLongValue(int32_t size, std::span<const uint8_t> source);

    int32_t TransactionAddThisElement();
    int32_t TransactionRemoveThisElement();
    int32_t TransactionSetValue(int32_t value);
    int32_t TransactionCommit();
    int32_t TransactionClear();
    // Invalid events when the element is invalid or the layer's read fails.
    HIDEvent TransactionGetValue();
    HIDEvent TransactionGetDefaultValue();

private:
    bool Record(platform::hid::HidElementRecord& record) const;
    int32_t IntegerField(int32_t platform::hid::HidElementRecord::*field) const;
    int32_t FlagField(uint8_t platform::hid::HidElementRecord::*field) const;
    HIDEvent EventWithLongValue(int32_t size, std::span<const uint8_t> source, int32_t& status) const;
    HIDEvent TransactionRead(bool defaultValue, const char* name);

    int32_t element_ = 0;
    int32_t device_ = 0;
};
