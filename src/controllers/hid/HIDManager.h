#pragma once
// The process-wide HID device list as an object: build, count, walk and release it. Every
// HIDManager addresses the same list. Destroying one with a list held stops every queue and
// then releases the list.
#include "controllers/hid/HIDDevice.h"

class HIDManager {
public:
    HIDManager() = default;
    HIDManager(const HIDManager&) = delete;
    HIDManager& operator=(const HIDManager&) = delete;
    ~HIDManager();

    // Non-zero when a list was built; callers judge by HasDeviceList.
    int32_t BuildDeviceList(int32_t usagePage, int32_t usage);
    // Every HID device: usage page 0, usage 0.
    int32_t BuildDeviceList();
    bool HasDeviceList() const;
    void ReleaseDeviceList();
    void ReleaseAllDeviceQueues();
    int32_t NumberOfDevices() const;
    HIDDevice GetFirstDevice() const;
    // Raises NilObjectException for a null device; an invalid one gives an invalid one.
    HIDDevice GetNextDevice(const HIDDevice* previous) const;
};
