/*
 * Resolves device IDs by asking CAAudioHardware afresh on each call, with nothing cached. Failures
 * come back as 0, which lets the combined lookup test for a positive ID and otherwise turn to the
 * default device.
 */
#include "audio/ModCoreAudioExtensions.h"

#include "audio/CAAudioHardware.h"
#include "audio/NativeBytes.h"
#include "platform/audio/HardwareProperties.h"

namespace ModCoreAudioExtensions {

int32_t GetAudioDeviceIDFromUniqueID(const QString& uniqueID) {
    return CAAudioHardware().Translate(platform::audio::kAudioHardwarePropertyDeviceForUID, uniqueID);
}

int32_t GetAudioDeviceIDForDefaultOutputDevice() {
    const CAAudioHardware hardware;
    int size = 0;
    if (hardware.GetPropertySize(platform::audio::kAudioHardwarePropertyDefaultOutputDevice, size) < 0)
        return 0;
    // GetProperty keeps this block only if size is 4 as well; otherwise it puts one of size bytes
    // in its place.
    QByteArray data(qsizetype(sizeof(int32_t)), '\0');
    if (hardware.GetProperty(platform::audio::kAudioHardwarePropertyDefaultOutputDevice, size, data) < 0)
        return 0;
    return NativeBytes::ReadOr0<int32_t>(data, 0);
}

int32_t GetAudioDeviceIDOrDefaultDeviceFromUniqueID(const QString& uniqueID) {
    const int32_t id = GetAudioDeviceIDFromUniqueID(uniqueID);
    return id > 0 ? id : GetAudioDeviceIDForDefaultOutputDevice();
}

} // namespace ModCoreAudioExtensions
