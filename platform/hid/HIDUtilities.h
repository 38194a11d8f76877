#pragma once
// The HID device library: one process-wide device list, its device and element records
// behind handles (ids from a table, 0 meaning none; a stale handle answers an error status
// or an empty result), event queues fed by a reader thread per queued device, element
// values, output transactions and reports.
//
// The calls are meant for the main thread (they lock, so a call from another thread is safe,
// only unordered). A queue's callback runs on the main thread, from the main event queue's
// dispatch: a device's reader posts one notice for a batch of input, never runs it.
#include "hid/HidBackend.h"
#include "hid/HidEventRecord.h"
#include "hid/HidTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::hid {

// The backend the next HIDBuildDeviceList reads (hidraw until a test sets a fake). Releases
// the current list first.
void HIDUseBackend(std::shared_ptr<HidBackend> backend);

// The device list. Building again releases the previous list. usagePage/usage 0 list every
// device; otherwise only those whose first application collection has that page (and usage
// when not 0). A device whose report descriptor is refused is left out. Returns 1 when a list
// was built, 0 when enumeration failed.
int32_t HIDBuildDeviceList(uint32_t usagePage, uint32_t usage);
bool HIDHaveDeviceList();
uint32_t HIDCountDevices();
// Stops every queue (joining its reader), then frees the list with every record.
void HIDReleaseDeviceList();
int32_t HIDGetFirstDevice();
int32_t HIDGetNextDevice(int32_t device);

int32_t HIDGetFirstDeviceElement(int32_t device, uint32_t typeMask);
int32_t HIDGetNextDeviceElement(int32_t element, uint32_t typeMask);

// The records behind handles; kHidErrInvalidHandle for 0 or a stale handle.
int32_t HIDGetDeviceRecord(int32_t device, HidDeviceRecord& record);
int32_t HIDGetElementRecord(int32_t element, HidElementRecord& record);
// The four device-record fields a caller may change in the library's own record.
enum class HidDeviceField { VendorID, ProductID, UsagePage, Usage };
int32_t HIDSetDeviceField(int32_t device, HidDeviceField field, int32_t value);

// Names of at most 254 bytes and a zero, written to a 255-byte buffer.
constexpr size_t kHidNameBufferBytes = 255;
void HIDGetUsageName(uint32_t usagePage, uint32_t usage, char* buffer);
void HIDGetTypeName(int32_t elementType, char* buffer);

// The queue callback: (target, result, refcon, sender). `result` is kHidSuccess when events
// wait, kHidErrDeviceGone once, when the device was unplugged; `sender` is the device handle.
using HIDQueueCallback = void (*)(int64_t target, int32_t result, int64_t refcon, int64_t sender);

// Opens the device (kHidErrPermission when its node may not be opened) and starts its reader.
int32_t HIDQueueDevice(int32_t device);
// Stops the reader and joins it, and drops the queued events: no callback for this device
// runs after the call returns.
int32_t HIDDequeueDevice(int32_t device);
int32_t HIDSetQueueCallback(int32_t device, HIDQueueCallback callback, int64_t target, int64_t refcon);
// Takes the next event: true when one was written to `record`. A long value's bytes go to
// `longValue` (cleared otherwise); the record's handle field is 0 for the taker to fill.
bool HIDGetEvent(int32_t device, HidEventBytes& record, std::vector<uint8_t>* longValue = nullptr);
void HIDReleaseAllDeviceQueues();

// Sends `bytes` as one report of that type (kReportTypeOutput or kReportTypeFeature) and ID,
// the ID byte first (0 for a device without IDs).
int32_t HIDSetReport(int32_t device, uint32_t reportType, uint32_t reportID, std::span<const uint8_t> bytes);

// The element's value: an input element's from the last report read, a feature element's
// read from the device, an output element's as last set. 0 for a long field, a collection,
// or a handle that names nothing.
int32_t HIDGetElementValue(int32_t device, int32_t element);
// Writes the record's value (or, when its long value size is not 0, `longValue`'s first that
// many bytes) into the element's report, whose other fields keep their last set values,
// and sends the report. A long value larger than the field, or larger than `longValue`,
// is refused with kHidErrBadArgument.
int32_t HIDSetElementValue(int32_t device, int32_t element, const HidEventRecord& record,
                           std::span<const uint8_t> longValue = {});

// The device's one output transaction.
int32_t HIDTransactionAddElement(int32_t device, int32_t element);
int32_t HIDTransactionRemoveElement(int32_t device, int32_t element);
int32_t HIDTransactionSetElementValue(int32_t device, int32_t element, const HidEventRecord& record,
                                      std::span<const uint8_t> longValue = {});
// Sends every report that holds an element of the transaction, built from the held values
// and the other fields' last set values; the held values become the elements' values.
int32_t HIDTransactionCommit(int32_t device);
int32_t HIDTransactionClear(int32_t device);
// The held value (the element's current value when none is held), or the value the element
// had when it was added. The record gets type and cookie, and the long value size when the
// field is wider than 32 bits (its bytes in `longValue`).
int32_t HIDTransactionGetElementValue(int32_t device, int32_t element, HidEventRecord& record,
                                      std::vector<uint8_t>* longValue = nullptr);
int32_t HIDTransactionGetElementDefault(int32_t device, int32_t element, HidEventRecord& record,
                                        std::vector<uint8_t>* longValue = nullptr);

} // namespace platform::hid
