#pragma once
// Statuses of the HID layer: 0 is success, failures are negative. Callers hand them on
// unchanged, so each names one cause a user or a bundle author can act on.
#include <cstdint>

namespace platform::hid {

constexpr int32_t kHidSuccess = 0;
constexpr int32_t kHidErrInvalidHandle = -3700;    // 0, stale or released device/element handle
constexpr int32_t kHidErrNoDeviceList = -3701;     // no device list has been built
constexpr int32_t kHidErrPermission = -3702;       // the device node may not be opened (see docs/hid.md)
constexpr int32_t kHidErrDeviceGone = -3703;       // the device was unplugged
constexpr int32_t kHidErrIO = -3704;               // the device refused a read or write
constexpr int32_t kHidErrBadArgument = -3705;      // size out of range, null buffer, unknown report type
constexpr int32_t kHidErrWrongElementKind = -3706; // e.g. writing an input element, a collection's value
constexpr int32_t kHidErrNotInTransaction = -3707; // the element was not added to the transaction
constexpr int32_t kHidErrBadDescriptor = -3708;    // a report descriptor this layer refuses
constexpr int32_t kHidErrNotQueued = -3709;        // the device has no event queue
constexpr int32_t kHidErrNoResources = -3710;      // a reader thread could not be started

} // namespace platform::hid
