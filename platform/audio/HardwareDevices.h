#pragma once
// The audio devices as the hardware property calls see them: the process's output devices
// (the device registry) unless a test installs a list of its own. A device ID is always
// greater than 0: 0 means "no device" to every caller, so a source's device with an ID of
// 0 or less is never shown.
#include "fourcc/FourCC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// The transport type of the program's own devices (the silent and the virtual device).
inline constexpr uint32_t kBuiltInTransportType = FourCC("virt");

struct HardwareDevice {
    int32_t id = 0;
    std::string uniqueID;
    std::string name;
    std::string manufacturer;
    uint32_t transportType = 0; // four-character code: kBuiltInTransportType for the built-in devices
    int32_t outputChannels = 0;
    int32_t inputChannels = 0;
    double sampleRate = 44100; // frames per second
    // Found by its ID or unique ID but left out of the device list.
    bool hidden = false;
};

class HardwareDeviceSource {
public:
    virtual ~HardwareDeviceSource() = default;
    // In the order the device list gives them.
    virtual std::vector<HardwareDevice> Devices() const = 0;
    // The ID of the system's default output device; 0 when there is none.
    virtual int32_t DefaultOutputDeviceID() const = 0;
    // Looks for devices anew, before the device list is read.
    virtual void Refresh() const {}
    // The unique ID a stored setting means now (see DeviceRegistry::CurrentUniqueID).
    virtual std::string CurrentUniqueID(const std::string& storedID) const { return storedID; }
};

// Installs `source` in place of the current one and returns the one it replaces; null
// puts the device registry back.
std::shared_ptr<const HardwareDeviceSource>
SetHardwareDeviceSource(std::shared_ptr<const HardwareDeviceSource> source);

// Has the installed source look for devices anew.
void RefreshHardwareDevices();
// The installed source's devices with an ID above 0, hidden ones included.
std::vector<HardwareDevice> HardwareDevices();
// The device with that ID; false when there is none (also for IDs of 0 or less).
bool FindHardwareDevice(int32_t id, HardwareDevice* out);
int32_t DefaultOutputHardwareDeviceID();
// The installed source's answer to CurrentUniqueID.
std::string CurrentHardwareUniqueID(const std::string& storedID);

} // namespace platform::audio
