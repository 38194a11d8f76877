#pragma once
// From the unique ID an output setting stores to the device ID that audio contexts and
// movies need, with the system's default output device in place of a device that is not
// there. Device IDs are above 0; 0 means no device.
#include <QString>
#include <cstdint>

namespace ModCoreAudioExtensions {

// The device with that unique ID; 0 when none has it or the lookup fails.
int32_t GetAudioDeviceIDFromUniqueID(const QString& uniqueID);
// The system's default output device; 0 when it cannot be read.
int32_t GetAudioDeviceIDForDefaultOutputDevice();
// The device with that unique ID, else the default output device (0 when neither).
int32_t GetAudioDeviceIDOrDefaultDeviceFromUniqueID(const QString& uniqueID);

} // namespace ModCoreAudioExtensions
