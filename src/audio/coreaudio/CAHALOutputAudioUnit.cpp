/*
 * Drives the hardware output unit: chooses its device, enables its input and output sides, reads
 * their channel counts and sets channel maps, all through the inherited property calls. Choose the
 * device before reading counts or setting maps, because both depend on the stream format the unit
 * reports at that moment.
 */
#include "audio/coreaudio/CAHALOutputAudioUnit.h"

#include "audio/NativeBytes.h"
#include "platform/audio/Components.h"
#include "platform/audio/HalOutputUnit.h"

#include <algorithm>

namespace pa = platform::audio;

namespace {

// An unreadable format counts as 0 channels. A channel field of 2^31 or more comes out negative,
// which is why SetChannelMap raises its count to at least 0.
int ChannelsOf(const std::optional<CAAudioStreamBasicDescription>& format) {
    return format ? format->GetChannelsPerFrame() : 0;
}

} // namespace

CAHALOutputAudioUnit::CAHALOutputAudioUnit()
    : CAOutputAudioUnit(pa::kAudioUnitTypeOutput, pa::kAudioUnitSubTypeHALOutput,
                        pa::kAudioUnitManufacturerApple, LogCount::Yes) {}

bool CAHALOutputAudioUnit::SetCurrentAudioDevice(int32_t deviceID) {
    return SetProperty(pa::kAudioOutputUnitPropertyCurrentDevice, pa::kAudioUnitScopeGlobal, 0,
                       uint32_t(deviceID));
}

int CAHALOutputAudioUnit::GetNumberOfOutputChannels() {
    return ChannelsOf(GetOutputAudioStreamBasicDescription());
}

int CAHALOutputAudioUnit::GetNumberOfInputChannels() {
    return ChannelsOf(GetInputAudioStreamBasicDescription());
}

bool CAHALOutputAudioUnit::EnableInput() {
    return SetProperty(pa::kAudioOutputUnitPropertyEnableIO, pa::kAudioUnitScopeInput, 1, uint32_t(1));
}

bool CAHALOutputAudioUnit::EnableOutput() {
    return SetProperty(pa::kAudioOutputUnitPropertyEnableIO, pa::kAudioUnitScopeOutput, 0, uint32_t(1));
}

bool CAHALOutputAudioUnit::SetChannelMap(const std::vector<int>& map, uint32_t scope, uint32_t element) {
    const int channels = std::max(GetNumberOfOutputChannels(), 0);
    QByteArray block(qsizetype(channels) * 4, '\0');
    // With 4 output channels the map {2, 3} is sent as 2, 3, -1, -1; with 2 channels the map {0,
    // 1, 2} loses its last entry.
    for (int i = 0; i < channels; ++i)
        NativeBytes::Write(block, qsizetype(i) * 4, int32_t(size_t(i) < map.size() ? map[size_t(i)] : -1));
    return SetProperty(pa::kAudioOutputUnitPropertyChannelMap, scope, element, block);
}

bool CAHALOutputAudioUnit::SetInputChannelMap(const std::vector<int>& map) {
    // Output scope is right for input: on element 1 it is the side where recorded audio leaves the
    // unit, while the input scope faces the device.
    return SetChannelMap(map, pa::kAudioUnitScopeOutput, 1);
}

bool CAHALOutputAudioUnit::SetOutputChannelMap(const std::vector<int>& map) {
    return SetChannelMap(map, pa::kAudioUnitScopeInput, 0);
}
