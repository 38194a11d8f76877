#include "platform/audio/HardwareDevices.h"

#include "platform/audio/DeviceRegistry.h"

#include <algorithm>
#include <mutex>

namespace platform::audio {

namespace {

// The registry's devices, those of the sound system first in the registry's order. The null
// device is listed only when the sound system has no device: a person who has a sound card
// never means the silent one. The virtual device is hidden: it sounds only where a test
// renders it, so a person who chose it from a menu would hear nothing. Hidden devices are
// still found by their IDs, so a setting that names one keeps working.
class RegistrySource : public HardwareDeviceSource {
public:
    std::vector<HardwareDevice> Devices() const override {
        std::vector<HardwareDevice> devices;
        for (const AudioDevice& device : DeviceRegistry::Devices())
            devices.push_back(FromRegistry(device));
        const auto builtIn =
            std::stable_partition(devices.begin(), devices.end(), [](const HardwareDevice& d) {
                return d.transportType != kBuiltInTransportType;
            });
        if (builtIn != devices.begin())
            std::for_each(builtIn, devices.end(), [](HardwareDevice& d) { d.hidden = true; });
        return devices;
    }
    int32_t DefaultOutputDeviceID() const override { return DeviceRegistry::DefaultDevice().id; }
    // The sound system's devices join the registry; while one of them plays the list stays.
    void Refresh() const override { DeviceRegistry::ScanSoundSystemDevices(); }
    std::string CurrentUniqueID(const std::string& storedID) const override {
        return DeviceRegistry::CurrentUniqueID(storedID);
    }

private:
    static HardwareDevice FromRegistry(const AudioDevice& device) {
        const bool builtIn = device.kind == DeviceKind::Null || device.kind == DeviceKind::Virtual;
        HardwareDevice out;
        out.id = device.id;
        out.uniqueID = device.uniqueID;
        out.name = device.name;
        out.manufacturer = builtIn ? "Quendal" : "";
        out.transportType = builtIn ? kBuiltInTransportType : 0;
        out.outputChannels = device.outputChannels;
        out.hidden = device.kind == DeviceKind::Virtual;
        return out;
    }
};

struct Installed {
    std::mutex lock;
    std::shared_ptr<const HardwareDeviceSource> source = std::make_shared<RegistrySource>();
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

std::shared_ptr<const HardwareDeviceSource> CurrentSource() {
    Installed& installed = TheInstalled();
    std::lock_guard guard(installed.lock);
    return installed.source;
}

} // namespace

std::shared_ptr<const HardwareDeviceSource>
SetHardwareDeviceSource(std::shared_ptr<const HardwareDeviceSource> source) {
    if (!source)
        source = std::make_shared<RegistrySource>();
    Installed& installed = TheInstalled();
    std::lock_guard guard(installed.lock);
    std::swap(installed.source, source);
    return source;
}

void RefreshHardwareDevices() {
    CurrentSource()->Refresh();
}

std::vector<HardwareDevice> HardwareDevices() {
    std::vector<HardwareDevice> devices = CurrentSource()->Devices();
    std::erase_if(devices, [](const HardwareDevice& d) { return d.id <= 0; });
    return devices;
}

bool FindHardwareDevice(int32_t id, HardwareDevice* out) {
    if (id <= 0)
        return false;
    for (HardwareDevice& device : HardwareDevices()) {
        if (device.id == id) {
            *out = std::move(device);
            return true;
        }
    }
    return false;
}

std::string CurrentHardwareUniqueID(const std::string& storedID) {
    return CurrentSource()->CurrentUniqueID(storedID);
}

int32_t DefaultOutputHardwareDeviceID() {
    const int32_t id = CurrentSource()->DefaultOutputDeviceID();
    HardwareDevice device;
    return FindHardwareDevice(id, &device) ? id : 0;
}

} // namespace platform::audio
