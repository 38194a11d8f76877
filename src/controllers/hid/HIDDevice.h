#pragma once
// One device of the HID layer's list: its identity and element counts, its elements, its
// event queue and its reports. A device without a record (handle 0) is invalid: it answers
// -1 or "" and never calls the layer, until a setter gives it a blank record of its own.
// A device whose list was released answers as an invalid one.
#include "controllers/hid/HIDElement.h"
#include "hid/HIDUtilities.h"

#include <QString>
#include <optional>

class HIDDevice {
public:
    // The HID layer's handle of the device record; 0 makes an invalid device.
    explicit HIDDevice(int32_t record);

    bool Initialised() const { return handle_ != 0 || own_.has_value(); }
    // The handle every layer call and the queue callback name the device by (0 for a blank
    // record of the object's own).
    int32_t Data() const { return handle_; }

    QString Transport() const;
    int32_t VendorID() const;
    int32_t ProductID() const;
    int32_t Version() const;
    QString Manufacturer() const;
    QString Product() const;
    QString Serial() const;
    int32_t LocationID() const;
    int32_t HIDUsagePage() const;
    int32_t HIDUsage() const;
    int32_t TotalNumberOfElements() const;
    int32_t NumberOfFeatureElements() const;
    int32_t NumberOfInputElements() const;
    int32_t NumberOfOutputElements() const;
    int32_t NumberOfCollectionElements() const;
    int32_t NumberOfAxis() const;
    int32_t NumberOfButtons() const;
    int32_t NumberOfHatSwitches() const;
    int32_t NumberOfSliders() const;
    int32_t NumberOfDials() const;
    int32_t NumberOfWheels() const;

    HIDElement GetFirstElement(int32_t elementTypeMask) const;
    // Raises NilObjectException for a null element.
    HIDElement GetNextElement(const HIDElement* previous, int32_t elementTypeMask) const;
    QString UsageAsString() const;

    // Binds the device's queue to `callback`, with the device handle as target and refcon.
    int32_t SetQueueCallback(platform::hid::HIDQueueCallback callback);
    int32_t QueueDevice();
    int32_t DeQueueDevice();

    // Write the field into the layer's record, or into a blank record of the object's own
    // when it has none.
    void SetVendorID(int32_t value);
    void SetProductID(int32_t value);
    void SetHIDUsagePage(int32_t value);
    void SetHIDUsage(int32_t value);

    // Sends the whole block as one report. Raises NilObjectException for a null block on a
    // valid device.
    int32_t SetReport(uint32_t reportType, uint32_t reportID, const HIDBlock& report);
    int32_t SetReport(uint32_t reportType, uint32_t reportID, std::span<const uint8_t> report);

private:
    std::optional<platform::hid::HidDeviceRecord> Record() const;
    int32_t IntegerField(int32_t platform::hid::HidDeviceRecord::*field) const;
    QString TextField(std::string platform::hid::HidDeviceRecord::*field) const;
    void SetField(platform::hid::HidDeviceField field, int32_t platform::hid::HidDeviceRecord::*member,
                  int32_t value);

    int32_t handle_ = 0;
    std::optional<platform::hid::HidDeviceRecord> own_; // the blank record a setter made
};
