#include "audio/HardwareDevices.h"

#include "audio/DeviceRegistry.h"
#include "fourcc/FourCC.h"

#include <algorithm>
#include <mutex>

namespace platform::audio {

namespace {

// The registry's devices, those of the sound system first so that a machine with a sound
// card lists it before the null device. The virtual device is hidden: it sounds only where
// a test renders it, so a person who chose it from a menu would hear nothing.
class RegistrySource : public HardwareDeviceSource {
public:
    std::vector<HardwareDevice> Devices() const override {
        std::vector<HardwareDevice> devices;
        for (const AudioDevice& device : DeviceRegistry::Devices())
            devices.push_back(FromRegistry(device));
        std::stable_partition(devices.begin(), devices.end(),
                              [](const HardwareDevice& d) { return d.transportType != kBuiltIn; });
        return devices;
    }
    int32_t DefaultOutputDeviceID() const override { return DeviceRegistry::DefaultDevice().id; }
    // The sound system's devices join the registry; while one of them plays the list stays.
    void Refresh() const override { DeviceRegistry::ScanSoundSystemDevices(); }

private:
    static constexpr uint32_t kBuiltIn = FourCC("virt");

    static HardwareDevice FromRegistry(const AudioDevice& device) {
        const bool builtIn = device.kind == DeviceKind::Null || device.kind == DeviceKind::Virtual;
        HardwareDevice out;
        out.id = device.id;
        out.uniqueID = device.uniqueID;
        out.name = device.name;
        out.manufacturer = builtIn ? "Quendal" : "";
        out.transportType = builtIn ? kBuiltIn : 0;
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

int32_t DefaultOutputHardwareDeviceID() {
    const int32_t id = CurrentSource()->DefaultOutputDeviceID();
    HardwareDevice device;
    return FindHardwareDevice(id, &device) ? id : 0;
}

} // namespace platform::audio
