/*
 * Answers questions about one device of the HID layer's list and passes commands on to it. A
 * listed device keeps only its handle, so each description getter fetches the record anew through
 * Record and picks one field by member pointer, falling back to -1 or an empty string. Elements,
 * queue calls and reports go to the layer under the same handle. The setters meet in SetField,
 * which writes to the layer's record or, for a handle of 0, to a record held here that the getters
 * then read.
 */
#include "controllers/hid/HIDDevice.h"

#include "core/Exceptions.h"
#include "hid/HidStatus.h"

using namespace platform::hid;

HIDDevice::HIDDevice(int32_t record) : handle_(record) {}

// The object's own record comes first; SetField makes one only when the handle is 0, so the two
// sources never compete. Otherwise the layer fills a copy, and a status other than success gives
// nullopt. Nothing is cached, so a later call sees later changes.
std::optional<HidDeviceRecord> HIDDevice::Record() const {
    if (own_)
        return own_;
    HidDeviceRecord record;
    if (handle_ != 0 && HIDGetDeviceRecord(handle_, record) == kHidSuccess)
        return record;
    return std::nullopt;
}

// The result -1 stands for a missing record, so a stored -1 cannot be told apart from it.
int32_t HIDDevice::IntegerField(int32_t HidDeviceRecord::*field) const {
    const auto record = Record();
    return record ? (*record).*field : -1;
}

QString HIDDevice::TextField(std::string HidDeviceRecord::*field) const {
    const auto record = Record();
    return record ? QString::fromUtf8((*record).*field) : QString();
}

QString HIDDevice::Transport() const {
    return TextField(&HidDeviceRecord::transport);
}
int32_t HIDDevice::VendorID() const {
    return IntegerField(&HidDeviceRecord::vendorID);
}
int32_t HIDDevice::ProductID() const {
    return IntegerField(&HidDeviceRecord::productID);
}
int32_t HIDDevice::Version() const {
    return IntegerField(&HidDeviceRecord::version);
}
QString HIDDevice::Manufacturer() const {
    return TextField(&HidDeviceRecord::manufacturer);
}
QString HIDDevice::Product() const {
    return TextField(&HidDeviceRecord::product);
}
QString HIDDevice::Serial() const {
    return TextField(&HidDeviceRecord::serial);
}
int32_t HIDDevice::LocationID() const {
    return IntegerField(&HidDeviceRecord::locationID);
}
int32_t HIDDevice::HIDUsagePage() const {
    return IntegerField(&HidDeviceRecord::usagePage);
}
int32_t HIDDevice::HIDUsage() const {
    return IntegerField(&HidDeviceRecord::usage);
}
int32_t HIDDevice::TotalNumberOfElements() const {
    return IntegerField(&HidDeviceRecord::totalElements);
}
int32_t HIDDevice::NumberOfFeatureElements() const {
    return IntegerField(&HidDeviceRecord::featureElements);
}
int32_t HIDDevice::NumberOfInputElements() const {
    return IntegerField(&HidDeviceRecord::inputElements);
}
int32_t HIDDevice::NumberOfOutputElements() const {
    return IntegerField(&HidDeviceRecord::outputElements);
}
int32_t HIDDevice::NumberOfCollectionElements() const {
    return IntegerField(&HidDeviceRecord::collectionElements);
}
int32_t HIDDevice::NumberOfAxis() const {
    return IntegerField(&HidDeviceRecord::axes);
}
int32_t HIDDevice::NumberOfButtons() const {
    return IntegerField(&HidDeviceRecord::buttons);
}
int32_t HIDDevice::NumberOfHatSwitches() const {
    return IntegerField(&HidDeviceRecord::hatSwitches);
}
int32_t HIDDevice::NumberOfSliders() const {
    return IntegerField(&HidDeviceRecord::sliders);
}
int32_t HIDDevice::NumberOfDials() const {
    return IntegerField(&HidDeviceRecord::dials);
}
int32_t HIDDevice::NumberOfWheels() const {
    return IntegerField(&HidDeviceRecord::wheels);
}

HIDElement HIDDevice::GetFirstElement(int32_t elementTypeMask) const {
    if (!Initialised())
        return HIDElement(0, 0);
    // The new element carries this device's handle because its value and transaction calls need
    // both. If the layer answers 0, the element's constructor clears the device too, and the
    // invalid result ends a walk.
    return HIDElement(HIDGetFirstDeviceElement(handle_, uint32_t(elementTypeMask)), handle_);
}

HIDElement HIDDevice::GetNextElement(const HIDElement* previous, int32_t elementTypeMask) const {
    if (!previous)
        throw NilObjectException(QStringLiteral("No element to go on from"));
    if (!previous->Initialised())
        return HIDElement(0, 0);
    // The walk goes on from the element's handle alone, while the result is tied to this device,
    // so `previous` must be one of this device's own elements.
    return HIDElement(HIDGetNextDeviceElement(previous->Data(), uint32_t(elementTypeMask)), handle_);
}

QString HIDDevice::UsageAsString() const {
    if (!Initialised())
        return QString();
    // Zero-filled, so the name reads as empty if the layer writes nothing.
    char buffer[kHidNameBufferBytes] = {};
    HIDGetUsageName(uint32_t(HIDUsagePage()), uint32_t(HIDUsage()), buffer);
    return QString::fromUtf8(buffer);
}

int32_t HIDDevice::SetQueueCallback(HIDQueueCallback callback) {
    if (!Initialised())
        return -1;
    return HIDSetQueueCallback(handle_, callback, handle_, handle_);
}

int32_t HIDDevice::QueueDevice() {
    return Initialised() ? HIDQueueDevice(handle_) : -1;
}

int32_t HIDDevice::DeQueueDevice() {
    return Initialised() ? HIDDequeueDevice(handle_) : -1;
}

// On HIDDevice(0), SetVendorID(5) makes the record; from then on the device counts as initialised,
// VendorID gives 5 and untouched fields give the record's defaults. On a listed device the layer's
// status is dropped.
void HIDDevice::SetField(HidDeviceField field, int32_t HidDeviceRecord::*member, int32_t value) {
    if (handle_ != 0 && !own_) {
        HIDSetDeviceField(handle_, field, value);
        return;
    }
    if (!own_)
        own_ = HidDeviceRecord{};
    (*own_).*member = value;
}

void HIDDevice::SetVendorID(int32_t value) {
    SetField(HidDeviceField::VendorID, &HidDeviceRecord::vendorID, value);
}
void HIDDevice::SetProductID(int32_t value) {
    SetField(HidDeviceField::ProductID, &HidDeviceRecord::productID, value);
}
void HIDDevice::SetHIDUsagePage(int32_t value) {
    SetField(HidDeviceField::UsagePage, &HidDeviceRecord::usagePage, value);
}
void HIDDevice::SetHIDUsage(int32_t value) {
    SetField(HidDeviceField::Usage, &HidDeviceRecord::usage, value);
}

int32_t HIDDevice::SetReport(uint32_t reportType, uint32_t reportID, const HIDBlock& report) {
    // Tested before the block, so an invalid device answers -1 even for a null one.
    if (!Initialised())
        return -1;
    if (!report)
        throw NilObjectException(QStringLiteral("No report to send"));
    return SetReport(reportType, reportID, std::span<const uint8_t>(*report));
}

int32_t HIDDevice::SetReport(uint32_t reportType, uint32_t reportID, std::span<const uint8_t> report) {
    if (!Initialised())
        return -1;
    return HIDSetReport(handle_, reportType, reportID, report);
}
