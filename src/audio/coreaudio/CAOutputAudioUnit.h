#pragma once
// An output unit: element 0 plays to the device, element 1 records from it.
#include "audio/coreaudio/CAAudioUnit.h"

class CAOutputAudioUnit : public CAAudioUnit {
public:
    using CAAudioUnit::CAAudioUnit;

    // The device's input side (input scope, element 1).
    std::optional<CAAudioStreamBasicDescription> GetInputAudioStreamBasicDescription();
    // The device's output side (output scope, element 0).
    std::optional<CAAudioStreamBasicDescription> GetOutputAudioStreamBasicDescription();
};
