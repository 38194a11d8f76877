#pragma once
// What a HID backend provides: the real one reads Linux hidraw nodes, the fake one serves
// devices made from descriptor bytes for tests. Every call returns a HID status (HidStatus.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::hid {

// What enumeration tells of one device, without opening it.
struct HidDeviceInfo {
    std::string path; // the backend's own name for the device (a hidraw node)
    std::string transport;
    int32_t vendorID = 0;
    int32_t productID = 0;
    int32_t version = 0;
    std::string manufacturer;
    std::string product;
    std::string serial;
    int32_t locationID = 0;
    std::vector<uint8_t> reportDescriptor;
};

// An open device. ReadInput runs on a reader thread while the owner writes from another;
// CancelRead may be called from any thread.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Waits for the next input report (with its ID byte first when the device uses IDs).
    // kHidSuccess, kHidErrDeviceGone once unplugged, or kHidErrNotQueued after CancelRead.
    virtual int32_t ReadInput(std::vector<uint8_t>& report) = 0;
    // Makes a waiting or later ReadInput return kHidErrNotQueued, until ResumeReads.
    virtual void CancelRead() = 0;
    virtual void ResumeReads() = 0;
    // An output report: the report ID byte first (0 for a device without IDs).
    virtual int32_t WriteOutput(std::span<const uint8_t> report) = 0;
    // Feature reports, the ID byte first. GetFeature is given report[0] = ID and the size to
    // read; it may shorten `report` to what the device returned.
    virtual int32_t GetFeature(std::vector<uint8_t>& report) = 0;
    virtual int32_t SetFeature(std::span<const uint8_t> report) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every HID device present, in a stable order. kHidSuccess even when there is none.
    virtual int32_t Enumerate(std::vector<HidDeviceInfo>& devices) = 0;
    virtual int32_t Open(const HidDeviceInfo& device, std::unique_ptr<HidConnection>& connection) = 0;
};

} // namespace platform::hid
