#pragma once
// An output device as the program sees it.
#include <cstdint>
#include <string>

namespace platform::audio {

enum class DeviceKind {
    Null,      // always present; renders into nothing, for a machine without a sound card
    Virtual,   // rendered on demand by tests, frame by frame
    PortAudio, // a device of the sound system (ALSA or JACK), played through PortAudio
};

struct AudioDevice {
    int32_t id = 0;       // the registry's device ID (> 0), stable while the process runs
    std::string uniqueID; // stable across runs: what the output settings store
    std::string name;     // shown in device menus
    int32_t outputChannels = 0;
    DeviceKind kind = DeviceKind::Null;
    double sampleRate = 44100; // frames per second the device's stream runs at
    int32_t backendIndex = -1; // the device's index in PortAudio's list; -1 for built-in devices
    // What earlier versions stored for this device ("alsa:" and PortAudio's name, " #2" for a
    // repeated name); recognised once in old settings. Empty for built-in devices.
    std::string oldUniqueID;
};

} // namespace platform::audio
