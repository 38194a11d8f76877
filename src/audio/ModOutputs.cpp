#include "audio/ModOutputs.h"

#include "audio/CAAudioDevice.h"

namespace ModOutputs {

int OutputMode = 0;

QString Mode1StereoOutputDeviceUniqueID;
int Mode1MasterOutputChannel = 0;
int Mode1CueOutputChannel = 0;

QString Mode2StereoOutputDeviceUniqueID;
std::array<int, 5> Mode2CDPlayerChannel{};

QString Mode3MasterOutputDeviceUniqueID;
int Mode3MasterOutputChannel = 0;
QString Mode3CueOutputDeviceUniqueID;
int Mode3CueOutputChannel = 0;

std::array<QString, 5> Mode4CDPlayerOutputDeviceUniqueID;
std::array<int, 5> Mode4CDPlayerOutputChannel{};

QString DefaultMasterOutputDeviceUniqueID;
QString DefaultCueOutputDeviceUniqueID;

std::optional<std::vector<OutputDeviceEntry>> GenericOutputDevices;

namespace {

const MixerVisibility* theMixerVisibility = nullptr;

} // namespace

void SetMixerVisibility(const MixerVisibility* visibility) {
    theMixerVisibility = visibility;
}

bool UseInternalMixer() {
    return theMixerVisibility != nullptr && theMixerVisibility->UsesInternalMixerAndCrossfader() &&
           !theMixerVisibility->InternalMixerHidden();
}

bool UseCrossfader() {
    return theMixerVisibility != nullptr && theMixerVisibility->UsesInternalMixerAndCrossfader() &&
           !theMixerVisibility->CrossfaderHidden();
}

} // namespace ModOutputs
