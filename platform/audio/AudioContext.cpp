/*
 * Binds audio contexts to output devices. Creation looks the device up in the registry, copies its
 * two IDs into an immutable context and files it in a handle table, which lookup and release then
 * use. The default-device path skips that table, so its result has no handle to release.
 */
#include "platform/audio/AudioContext.h"

#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Status.h"

namespace platform::audio {

namespace {

SharedHandleTable<const AudioContext>& TheContexts() {
    static SharedHandleTable<const AudioContext> contexts;
    return contexts;
}

} // namespace

int32_t AudioContextCreateForDevice(std::string_view deviceUniqueID, int32_t* outContext) {
    if (!outContext)
        return status::kParamErr;
    AudioDevice device;
    if (const int32_t err = DeviceRegistry::FindDevice(deviceUniqueID, &device))
        return err;
    return TheContexts().add(std::make_shared<const AudioContext>(device.id, device.uniqueID), outContext);
}

int32_t AudioContextRelease(int32_t context) {
    return TheContexts().remove(context) ? status::kNoErr : status::kInvalidAudioContext;
}

std::shared_ptr<const AudioContext> FindAudioContext(int32_t context) {
    return TheContexts().find(context);
}

// Asks the registry on each call, so a context made earlier keeps the device it was given.
std::shared_ptr<const AudioContext> DefaultDeviceContext() {
    const AudioDevice device = DeviceRegistry::DefaultDevice();
    return std::make_shared<const AudioContext>(device.id, device.uniqueID);
}

} // namespace platform::audio
