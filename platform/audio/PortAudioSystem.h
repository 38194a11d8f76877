#pragma once
// PortAudio as the sound system behind the registry's real devices: its ALSA and JACK
// output devices. PortAudio reads the system's device list once when it starts, so the list
// is refreshed by restarting it, which only works while none of its streams is open.
#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace platform::audio::PortAudioSystem {

// Starts PortAudio (again) and lists its output devices of the ALSA and JACK host APIs in the
// order and with the unique IDs of SoundSystemDevices::Arrange; *outDefaultIndex is the
// position in the list of the system's default output device, or -1. kAudioDeviceBusy while
// a PortAudio stream is open; an empty list when PortAudio cannot start. The registry fills
// in ids.
int32_t ScanOutputDevices(std::vector<AudioDevice>* out, int32_t* outDefaultIndex);

// Bookkeeping of open streams, so that a scan never pulls PortAudio from under one.
void StreamOpened();
void StreamClosed();

} // namespace platform::audio::PortAudioSystem
