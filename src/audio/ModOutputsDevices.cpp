// The device search and the device list of the output settings.
#include "audio/CAAudioHardware.h"
#include "audio/ModOutputs.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "platform/audio/HardwareDevices.h"
#include "texts/ModLocalisation.h"

#include <algorithm>

namespace ModOutputs {

namespace {

using ModLogging::LogInfoEvent;

// The number of output channels a hardware output unit finds on the device; 0 when the
// unit refuses it.
int OutputChannelsOf(const CAAudioDevice& device) {
    CAHALOutputAudioUnit unit;
    if (!unit.SetCurrentAudioDevice(device.ID())) {
        LogInfoEvent(QStringLiteral("Unable to SetCurrentAudioDevice to be %1").arg(device.ID()));
        return 0;
    }
    LogInfoEvent(QStringLiteral("SetCurrentAudioDevice to be %1").arg(device.ID()));
    return unit.GetNumberOfOutputChannels();
}

void Store(std::vector<OutputDeviceEntry>& list, const QString& uniqueID,
           std::shared_ptr<CAAudioDevice> device) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const OutputDeviceEntry& entry) { return entry.uniqueID == uniqueID; });
    if (it != list.end())
        it->device = std::move(device);
    else
        list.push_back({uniqueID, std::move(device)});
}

void ChooseDefaults(const std::vector<OutputDeviceEntry>& list) {
    DefaultMasterOutputDeviceUniqueID = list.front().uniqueID;
    DefaultCueOutputDeviceUniqueID = list.front().uniqueID;
    const auto other = std::find_if(list.begin(), list.end(), [](const OutputDeviceEntry& entry) {
        return entry.uniqueID != DefaultMasterOutputDeviceUniqueID;
    });
    if (other != list.end())
        DefaultCueOutputDeviceUniqueID = other->uniqueID;
}

} // namespace

bool FindAllOutputDevices() {
    LogInfoEvent(QStringLiteral("()()()()()()()() Finding output devices"));
    GenericOutputDevices.emplace();
    std::vector<OutputDeviceEntry>& list = *GenericOutputDevices;
    for (std::shared_ptr<CAAudioDevice>& device : CAAudioHardware().GetAllAttachedAudioDevices()) {
        const QString uniqueID = device->UniqueID();
        LogInfoEvent(QStringLiteral("Found %1**%2**%3**%4**%2")
                         .arg(device->Name().trimmed(), uniqueID, device->Manufacturer())
                         .arg(device->ID()));
        const int channels = OutputChannelsOf(*device);
        if (channels <= 1)
            continue;
        LogInfoEvent(QStringLiteral("Device has %1 output channels").arg(channels));
        device->NumberOfOutputChannelsForQuickTime = channels;
        Store(list, uniqueID, std::move(device));
    }
    if (list.empty()) {
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_NoMacOSXDevicesWereFound());
        return false;
    }
    // The silent device is listed only when the sound system has no device: the user is told
    // that none was found, and the program still starts and plays to it.
    if (std::all_of(list.begin(), list.end(), [](const OutputDeviceEntry& entry) {
            return entry.device->TransportType() == platform::audio::kBuiltInTransportType;
        }))
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_NoMacOSXDevicesWereFound());
    for (const OutputDeviceEntry& entry : list) {
        const QString name = entry.device->Name();
        LogInfoEvent(QStringLiteral("Found output: ") + name);
        LogInfoEvent(QStringLiteral("Has Transport type of: %1").arg(entry.device->TransportType()));
        entry.device->LocalisedName = name;
        LogInfoEvent(QStringLiteral("Name set to ") + entry.device->LocalisedName);
    }
    ChooseDefaults(list);
    return true;
}

int GetNumberOfOutputDevices() {
    return GenericOutputDevices ? int(GenericOutputDevices->size()) : 0;
}

std::shared_ptr<GenericAudioDevice> GetOutputDevice(int index) {
    if (index < 0 || index >= GetNumberOfOutputDevices())
        return nullptr;
    return (*GenericOutputDevices)[size_t(index)].device;
}

// Compares the unique IDs the devices were listed under: a device unplugged since then
// reads an empty unique ID, which would make the empty text count as a listed device.
QString CurrentUniqueID(const QString& storedID) {
    return QString::fromStdString(platform::audio::CurrentHardwareUniqueID(storedID.toStdString()));
}

bool OutputDeviceExists(const QString& uniqueID) {
    return FindOutputDevice(uniqueID) != nullptr;
}

std::shared_ptr<GenericAudioDevice> FindOutputDevice(const QString& uniqueID) {
    if (!GenericOutputDevices)
        return nullptr;
    for (const OutputDeviceEntry& entry : *GenericOutputDevices) {
        if (entry.uniqueID == uniqueID)
            return entry.device;
    }
    return nullptr;
}

} // namespace ModOutputs
