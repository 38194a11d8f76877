/*
 * Passes each request straight to the HID layer's process-wide list and wraps the device handles
 * it returns, keeping no state, so walks and counts follow whatever list the layer holds at that
 * moment.
 */
#include "controllers/hid/HIDManager.h"

#include "core/Exceptions.h"
#include "hid/HIDUtilities.h"

using namespace platform::hid;

HIDManager::~HIDManager() {
    if (!HasDeviceList())
        return;
    ReleaseAllDeviceQueues();
    ReleaseDeviceList();
}

int32_t HIDManager::BuildDeviceList(int32_t usagePage, int32_t usage) {
    return HIDBuildDeviceList(uint32_t(usagePage), uint32_t(usage));
}

int32_t HIDManager::BuildDeviceList() {
    return BuildDeviceList(0, 0);
}

bool HIDManager::HasDeviceList() const {
    return HIDHaveDeviceList();
}

void HIDManager::ReleaseDeviceList() {
    HIDReleaseDeviceList();
}

void HIDManager::ReleaseAllDeviceQueues() {
    HIDReleaseAllDeviceQueues();
}

int32_t HIDManager::NumberOfDevices() const {
    return int32_t(HIDCountDevices());
}

HIDDevice HIDManager::GetFirstDevice() const {
    return HIDDevice(HIDGetFirstDevice());
}

HIDDevice HIDManager::GetNextDevice(const HIDDevice* previous) const {
    if (!previous)
        throw NilObjectException(QStringLiteral("No device to go on from"));
    // A device with only a blank record of its own counts as initialised, yet has handle 0 and no
    // place in the list to go on from.
    if (!previous->Initialised() || previous->Data() == 0)
        return HIDDevice(0);
    return HIDDevice(HIDGetNextDevice(previous->Data()));
}
