#pragma once
// The output devices of the process. The null device always exists and is the default
// device until a real one takes its place; the virtual device is the one tests render.
#include "audio/AudioDevice.h"

#include <string_view>
#include <vector>

namespace platform::audio::DeviceRegistry {

inline constexpr std::string_view kNullDeviceUniqueID = "quendal.null";
inline constexpr std::string_view kVirtualDeviceUniqueID = "quendal.virtual";
inline constexpr int32_t kMaxOutputChannels = 64;

// Every device, the null device first.
std::vector<AudioDevice> Devices();

// The device with that unique ID; kUnknownAudioDevice when there is none.
int32_t FindDevice(std::string_view uniqueID, AudioDevice* out);

// The device with that registry ID; kUnknownAudioDevice when there is none.
int32_t FindDeviceByID(int32_t id, AudioDevice* out);

AudioDevice DefaultDevice();
// Makes the device with that unique ID the default; kUnknownAudioDevice when there is none.
int32_t SetDefaultDevice(std::string_view uniqueID);

// The virtual device's output channel count, 1 to kMaxOutputChannels; kParamErr otherwise.
int32_t SetVirtualDeviceChannels(int32_t channels);

} // namespace platform::audio::DeviceRegistry
