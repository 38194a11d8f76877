/*
 * Keeps the process's list of output devices and the ID of the default one in a single registry,
 * guarded by one lock. Lookups copy a device out under that lock, so callers never hold a pointer
 * into the list, and a later scan or setter does not change their copy. A scan rebuilds the list
 * from the sound system's devices and picks the default again, replacing an earlier
 * SetDefaultDevice choice. Stored unique IDs are matched against the same list, so their result
 * depends on the latest scan.
 */
#include "platform/audio/DeviceRegistry.h"

#include "platform/audio/HandleTable.h"
#include "platform/audio/PortAudioSystem.h"
#include "platform/audio/SoundSystemDevices.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <mutex>

namespace platform::audio::DeviceRegistry {

namespace {

struct Registry {
    std::mutex lock;
    // The order matters: a rescan keeps the first two entries by position, and the front one is
    // the fallback default.
    std::vector<AudioDevice> devices{
        {NextHandleID(), std::string(kNullDeviceUniqueID), "No audio output", 2, DeviceKind::Null},
        {NextHandleID(), std::string(kVirtualDeviceUniqueID), "Virtual output", 2, DeviceKind::Virtual},
    };
    // Must stay declared after devices, since its initialiser reads the list.
    int32_t defaultID = devices.front().id;

    // The caller holds the lock; the pointer is good only until the list is replaced.
    AudioDevice* find(std::string_view uniqueID) {
        const auto it = std::find_if(devices.begin(), devices.end(),
                                     [&](const AudioDevice& d) { return d.uniqueID == uniqueID; });
        return it == devices.end() ? nullptr : &*it;
    }
    AudioDevice* find(int32_t id) {
        const auto it =
            std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.id == id; });
        return it == devices.end() ? nullptr : &*it;
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

int32_t CopyOut(const AudioDevice* device, AudioDevice* out) {
    if (!out)
        return status::kParamErr;
    if (!device)
        return status::kUnknownAudioDevice;
    *out = *device;
    return status::kNoErr;
}

} // namespace

std::vector<AudioDevice> Devices() {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return r.devices;
}

int32_t FindDevice(std::string_view uniqueID, AudioDevice* out) {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return CopyOut(r.find(uniqueID), out);
}

int32_t FindDeviceByID(int32_t id, AudioDevice* out) {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return CopyOut(r.find(id), out);
}

AudioDevice DefaultDevice() {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // Never null: defaultID is only ever set to the ID of a listed device, and a scan sets it
    // again along with the list.
    return *r.find(r.defaultID);
}

int32_t SetDefaultDevice(std::string_view uniqueID) {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const AudioDevice* device = r.find(uniqueID);
    if (!device)
        return status::kUnknownAudioDevice;
    r.defaultID = device->id;
    return status::kNoErr;
}

int32_t SetVirtualDeviceChannels(int32_t channels) {
    if (channels < 1 || channels > kMaxOutputChannels)
        return status::kParamErr;
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.find(kVirtualDeviceUniqueID)->outputChannels = channels;
    return status::kNoErr;
}

int32_t SetVirtualDeviceRate(double sampleRate) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(sampleRate >= 8000 && sampleRate <= 384000))
        return status::kParamErr;
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.find(kVirtualDeviceUniqueID)->sampleRate = sampleRate;
    return status::kNoErr;
}

int32_t ScanSoundSystemDevices() {
    std::vector<AudioDevice> found;
    int32_t defaultIndex = -1;
    // Runs before the lock is taken, so other threads can still look up devices during the scan.
    if (const int32_t err = PortAudioSystem::ScanOutputDevices(&found, &defaultIndex))
        return err;
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // Copying these entries keeps their IDs and the virtual device's channel count and rate. The
    // old list stays in place for the ID lookups below.
    std::vector<AudioDevice> devices(r.devices.begin(), r.devices.begin() + 2); // null and virtual
    for (auto& device : found) {
        const AudioDevice* known = r.find(device.uniqueID);
        device.id = known ? known->id : NextHandleID();
        devices.push_back(std::move(device));
    }
    // Found devices start at entry 2, so a default index of 0 means entry 2 here.
    r.devices = std::move(devices);
    // The sound system's default is the default everywhere; with no default of its own its
    // first device, and with no device at all the null device.
    if (defaultIndex >= 0)
        r.defaultID = r.devices[size_t(defaultIndex) + 2].id;
    else
        r.defaultID = r.devices.size() > 2 ? r.devices[2].id : r.devices.front().id;
    return status::kNoErr;
}

std::string CurrentUniqueID(std::string_view storedID) {
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    if (storedID.empty() || r.find(storedID))
        return std::string(storedID);
    const auto withOldID = [&](auto matches) {
        return std::find_if(r.devices.begin(), r.devices.end(), [&](const AudioDevice& d) {
            return !d.oldUniqueID.empty() && matches(d.oldUniqueID);
        });
    };
    // An exact old ID on any device wins over a match by key; among equals the first in the list
    // is taken.
    auto it = withOldID([&](const std::string& old) { return old == storedID; });
    if (it == r.devices.end()) {
        const std::string key = SoundSystemDevices::OldUniqueIDKey(storedID);
        it =
            withOldID([&](const std::string& old) { return SoundSystemDevices::OldUniqueIDKey(old) == key; });
    }
    return it == r.devices.end() ? std::string(storedID) : it->uniqueID;
}

} // namespace platform::audio::DeviceRegistry
