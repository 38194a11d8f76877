#pragma once
// The hardware property calls: what the program asks of the attached audio devices and of
// the audio hardware as a whole, by four-character property codes, with the value's bytes
// in the caller's buffer (native byte order). Every call returns a status (0 success,
// failures negative: HardwareStatus.h). The devices are those of HardwareDevices.h.
// Get calls take the buffer's capacity in *ioSize and leave there the bytes written.
#include "fourcc/FourCC.h"

#include <cstdint>

namespace platform::audio {

// Hardware properties.
inline constexpr uint32_t kAudioHardwarePropertyDevices = FourCC("dev#");             // int32 device IDs
inline constexpr uint32_t kAudioHardwarePropertyDefaultOutputDevice = FourCC("dOut"); // int32 device ID
inline constexpr uint32_t kAudioHardwarePropertyDeviceForUID = FourCC("duid");        // translation
inline constexpr uint32_t kAudioHardwarePropertyPlugInForBundleID = FourCC("pibi");   // translation

// Device properties.
inline constexpr uint32_t kAudioDevicePropertyDeviceUID = FourCC("uid ");     // zero-terminated UTF-8
inline constexpr uint32_t kAudioDevicePropertyDeviceName = FourCC("name");    // zero-terminated UTF-8
inline constexpr uint32_t kAudioDevicePropertyManufacturer = FourCC("makr");  // zero-terminated UTF-8
inline constexpr uint32_t kAudioDevicePropertyTransportType = FourCC("tran"); // uint32 four-character code
// The device's buffers on one side: a uint32 buffer count, then per buffer 12 bytes of
// three uint32 words: its channel count, its data size (0) and its data word (0; a
// configuration carries no data).
inline constexpr uint32_t kAudioDevicePropertyStreamConfiguration = FourCC("slay");
inline constexpr uint32_t kStreamConfigurationHeaderBytes = 4;
inline constexpr uint32_t kStreamConfigurationBufferBytes = 12;

// The value of the translation properties: the input is the UTF-8 bytes of a unique ID
// ('duid') or of a bundle ID ('pibi'); the output receives an int32 ID, 0 when nothing has
// that input.
struct AudioValueTranslation {
    const void* inputData = nullptr;
    uint32_t inputDataSize = 0;
    void* outputData = nullptr;
    uint32_t outputDataSize = 0;
};

int32_t AudioHardwareGetPropertyInfo(uint32_t propertyID, uint32_t* outSize, bool* outWritable);
int32_t AudioHardwareGetProperty(uint32_t propertyID, uint32_t* ioSize, void* data);
// No hardware property is writable: kAudioHardwareIllegalOperation for a known one.
int32_t AudioHardwareSetProperty(uint32_t propertyID, uint32_t size, const void* data);

// `channel` 0 is the device as a whole; `isInput` chooses the side.
int32_t AudioDeviceGetPropertyInfo(int32_t device, uint32_t channel, bool isInput, uint32_t propertyID,
                                   uint32_t* outSize, bool* outWritable);
int32_t AudioDeviceGetProperty(int32_t device, uint32_t channel, bool isInput, uint32_t propertyID,
                               uint32_t* ioSize, void* data);
// No device property is writable: kAudioHardwareIllegalOperation for a known one.
int32_t AudioDeviceSetProperty(int32_t device, uint32_t channel, bool isInput, uint32_t propertyID,
                               uint32_t size, const void* data);

// Without an I/O procedure there is nothing to run: these only check the device.
int32_t AudioDeviceStart(int32_t device);
int32_t AudioDeviceStop(int32_t device);

} // namespace platform::audio
