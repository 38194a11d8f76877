#include "audio/ModOutputs.h"

#include "audio/CAAudioDevice.h"
#include "audio/environment/ModAmbiro.h"
#include "rack/roles/Rack.h"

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

// In play only while the rack window exists, the environment mixes the decks itself, and the
// rack shows the device.
bool InPlay(std::string_view device) {
    const Rack* rack = ModPrefs::myRack();
    return rack != nullptr && ModAmbiro::Ambiro && ModAmbiro::Ambiro->UsesInternalMixerAndCrossfader() &&
           !rack->Checked<RackDevice>(device, 1).Hidden();
}

} // namespace

bool UseInternalMixer() {
    return InPlay(RackControls::RackDeviceInternalMixers);
}

bool UseCrossfader() {
    return InPlay(RackControls::RackDeviceCrossfaders);
}

} // namespace ModOutputs
