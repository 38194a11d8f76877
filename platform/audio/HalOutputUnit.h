#pragma once
// The output unit that plays to one hardware device, as far as the program uses it: point
// it at a device and read the device's stream formats, which carry its channel counts. It
// renders nothing; playback goes through movies and audio contexts. Property values are
// bytes in native byte order; every call returns a status (0 success, failures negative:
// HardwareStatus.h), kBadComponentInstance for a stale or unknown instance.
#include <cstdint>

namespace platform::audio {

// Properties.
inline constexpr uint32_t kAudioUnitPropertyStreamFormat = 8;           // 40-byte stream description
inline constexpr uint32_t kAudioUnitPropertyElementCount = 11;          // uint32, read only
inline constexpr uint32_t kAudioOutputUnitPropertyCurrentDevice = 2000; // int32 device ID, global scope
inline constexpr uint32_t kAudioOutputUnitPropertyChannelMap = 2002;    // int32 channel per entry, -1 none
inline constexpr uint32_t kAudioOutputUnitPropertyEnableIO = 2003;      // uint32, 1 enables

// Scopes and the elements of an output unit: element 0 is the output to the device,
// element 1 the input from it. The device's side of a stream is (output scope, element 0)
// and (input scope, element 1), read only; the caller's side is the other scope of each.
inline constexpr uint32_t kAudioUnitScopeGlobal = 0;
inline constexpr uint32_t kAudioUnitScopeInput = 1;
inline constexpr uint32_t kAudioUnitScopeOutput = 2;

// A new unit plays to the default output device. Used by OpenAComponent.
int32_t OpenHalOutputUnit(int32_t* outInstance);
// False when the instance names no unit.
bool CloseHalOutputUnit(int32_t instance);

int32_t AudioUnitGetPropertyInfo(int32_t unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                 uint32_t* outSize, bool* outWritable);
// *ioSize holds the buffer's capacity and receives the bytes written.
int32_t AudioUnitGetProperty(int32_t unit, uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                             uint32_t* ioSize);
int32_t AudioUnitSetProperty(int32_t unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                             const void* data, uint32_t size);
int32_t AudioUnitInitialize(int32_t unit);

} // namespace platform::audio
