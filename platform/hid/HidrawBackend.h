#pragma once
// The Linux backend: hidraw nodes found through libudev, with their HID parent's ids, name,
// serial and location and the report descriptor from sysfs (readable without opening the
// node). Opening a node usually needs a udev rule granting access: see docs/hid.md.
#include "hid/HidBackend.h"

namespace platform::hid {

class HidrawBackend : public HidBackend {
public:
    int32_t Enumerate(std::vector<HidDeviceInfo>& devices) override;
    int32_t Open(const HidDeviceInfo& device, std::unique_ptr<HidConnection>& connection) override;
};

} // namespace platform::hid
