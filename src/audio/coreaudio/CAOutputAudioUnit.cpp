/*
 * Reads the stream format of the device's recording or playing side by giving the inherited format
 * reader a fixed scope and element.
 */
#include "audio/coreaudio/CAOutputAudioUnit.h"

#include "platform/audio/HalOutputUnit.h"

std::optional<CAAudioStreamBasicDescription> CAOutputAudioUnit::GetInputAudioStreamBasicDescription() {
    return GetAudioStreamBasicDescription(platform::audio::kAudioUnitScopeInput, 1);
}

std::optional<CAAudioStreamBasicDescription> CAOutputAudioUnit::GetOutputAudioStreamBasicDescription() {
    return GetAudioStreamBasicDescription(platform::audio::kAudioUnitScopeOutput, 0);
}
