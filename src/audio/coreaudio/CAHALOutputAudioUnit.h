#pragma once
// The output unit of one hardware device: the device discovery points it at each device to
// learn the device's output channel count.
#include "audio/coreaudio/CAOutputAudioUnit.h"

#include <vector>

class CAHALOutputAudioUnit : public CAOutputAudioUnit {
public:
    // Opens the hardware output unit; without one the object holds no instance.
    CAHALOutputAudioUnit();

    // False when the unit refuses the device (no device has that ID).
    bool SetCurrentAudioDevice(int32_t deviceID);
    // Channels per frame of the device's output or input side; 0 when it cannot be read.
    int GetNumberOfOutputChannels();
    int GetNumberOfInputChannels();

    bool EnableInput();
    bool EnableOutput();
    // One entry per output channel of the device: map[i] where the map has it, else -1.
    bool SetChannelMap(const std::vector<int>& map, uint32_t scope, uint32_t element);
    bool SetInputChannelMap(const std::vector<int>& map);
    bool SetOutputChannelMap(const std::vector<int>& map);
};
