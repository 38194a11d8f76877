#pragma once
// The codes and records the HID calls hand out: element type codes, the element-type mask
// bits, report types, and the device and element records as plain values.
#include <cstdint>
#include <string>

namespace platform::hid {

// Element type codes.
constexpr int32_t kElementTypeInputMisc = 1;
constexpr int32_t kElementTypeInputButton = 2;
constexpr int32_t kElementTypeInputAxis = 3;
constexpr int32_t kElementTypeOutput = 129;
constexpr int32_t kElementTypeFeature = 257;
constexpr int32_t kElementTypeCollection = 513;

// Bits of an element-type mask: which kinds of element a walk meets.
constexpr uint32_t kElementMaskInput = 2;
constexpr uint32_t kElementMaskOutput = 4;
constexpr uint32_t kElementMaskFeature = 8;
constexpr uint32_t kElementMaskCollection = 16;
constexpr uint32_t kElementMaskAll = 30;

// Report types of HIDSetReport.
constexpr uint32_t kReportTypeInput = 0;
constexpr uint32_t kReportTypeOutput = 1;
constexpr uint32_t kReportTypeFeature = 2;

// Reports, and so a device's descriptor, are refused past this size (bytes, without the ID).
constexpr uint32_t kMaxReportBytes = 65536;

// One device of the list; the usage and the counts come from its report descriptor.
struct HidDeviceRecord {
    std::string transport; // "USB", "Bluetooth", "I2C", "Virtual", ...
    int32_t vendorID = 0;
    int32_t productID = 0;
    int32_t version = 0;
    std::string manufacturer;
    std::string product;
    std::string serial;
    int32_t locationID = 0; // USB bus in the top byte, then one nibble per hub port
    int32_t usagePage = 0;  // of the first application collection
    int32_t usage = 0;
    int32_t totalElements = 0;
    int32_t featureElements = 0;
    int32_t inputElements = 0;
    int32_t outputElements = 0;
    int32_t collectionElements = 0;
    int32_t axes = 0;
    int32_t buttons = 0;
    int32_t hatSwitches = 0;
    int32_t sliders = 0;
    int32_t dials = 0;
    int32_t wheels = 0;
};

// One element (a field of a report, or a collection) of a device.
struct HidElementRecord {
    int32_t type = 0;
    int32_t usage = 0;
    int32_t usagePage = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t scaledMin = 0; // the physical range; the logical one when the descriptor gives none
    int32_t scaledMax = 0;
    int32_t sizeBits = 0;
    uint8_t relative = 0;
    uint8_t wrapping = 0;
    uint8_t nonLinear = 0;
    uint8_t hasNullState = 0;
    uint8_t hasPreferredState = 0;
    int32_t units = 0;
    int32_t unitExponent = 0;
    std::string name;   // descriptors name no fields: empty
    int32_t cookie = 0; // from 1, in descriptor order
};

} // namespace platform::hid
