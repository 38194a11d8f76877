#pragma once
// The output devices of the process. The null device always exists and is the default
// device while the sound system has none; the virtual device is the one tests render.
#include "platform/audio/AudioDevice.h"

#include <string>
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
// A device already open keeps the count it was opened with until it closes.
int32_t SetVirtualDeviceChannels(int32_t channels);
// The virtual device's frames per second, 8000 to 384000 (44100 unless set); kParamErr
// otherwise. A device already open keeps the rate it was opened with until it closes.
int32_t SetVirtualDeviceRate(double sampleRate);

// Asks the sound system (PortAudio: ALSA and JACK) for its output devices and puts them after
// the null and virtual devices, in the order of SoundSystemDevices::Arrange. A device keeps
// its registry ID across scans while its unique ID stays; devices that are gone leave the
// list. The sound system's default output device becomes the default device (its first
// device when it names none, the null device when it has none).
// kAudioDeviceBusy (list unchanged) while a device of the sound system is open.
int32_t ScanSoundSystemDevices();

// The unique ID a stored setting means now: the same text when a device has it (or none
// matches), else the unique ID of the device that an earlier version stored under it.
std::string CurrentUniqueID(std::string_view storedID);

} // namespace platform::audio::DeviceRegistry
