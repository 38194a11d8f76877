#include "audio/ModOutputs.h"

#include "audio/CAAudioDevice.h"
#include "audio/environment/ModAmbiro.h"
#include "roles/rack/Rack.h"

namespace ModOutputs {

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
