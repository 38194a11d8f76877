/*
 * Answers the OutputDevices interface by forwarding to ModOutputs, so the object keeps no list and
 * sees each rebuild.
 */
#include "audio/FoundOutputDevices.h"

#include "audio/ModOutputs.h"

bool FoundOutputDevices::FindAllOutputDevices() {
    return ModOutputs::FindAllOutputDevices();
}

QString FoundOutputDevices::CurrentUniqueID(const QString& storedID) const {
    return ModOutputs::CurrentUniqueID(storedID);
}

bool FoundOutputDevices::OutputDeviceExists(const QString& uniqueID) const {
    return ModOutputs::OutputDeviceExists(uniqueID);
}

int FoundOutputDevices::OutputChannelCount(const QString& uniqueID) const {
    const std::shared_ptr<GenericAudioDevice> device = ModOutputs::FindOutputDevice(uniqueID);
    // Null, and so 0, for an unlisted ID or before the first search.
    return device ? device->NumberOfOutputChannelsForQuickTime : 0;
}
