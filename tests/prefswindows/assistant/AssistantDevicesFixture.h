#pragma once
// A device list of our own for the real device search while the fixture lives, with the
// silent device listed after the sound system's devices when asked; the device list is
// forgotten again afterwards. Boxes the search shows are recorded, not shown.
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "core/ModalRecorder.h"
#include "platform/audio/DeviceRegistry.h"

#include <string>
#include <vector>

class AssistantDevicesFixture {
public:
    struct Card {
        std::string uniqueID;
        int outputChannels;
    };
    enum class Silent { Listed, Absent };

    AssistantDevicesFixture(const std::vector<Card>& cards, Silent silent) : hardware_({}) {
        Replace(cards, silent);
    }
    ~AssistantDevicesFixture() {
        ModOutputs::GenericOutputDevices.reset();
        ModOutputs::DefaultMasterOutputDeviceUniqueID.clear();
        ModOutputs::DefaultCueOutputDeviceUniqueID.clear();
    }
    AssistantDevicesFixture(const AssistantDevicesFixture&) = delete;
    AssistantDevicesFixture& operator=(const AssistantDevicesFixture&) = delete;

    // What the next search finds: "Card <ID>" for each card, then the silent device.
    void Replace(const std::vector<Card>& cards, Silent silent) {
        std::vector<platform::audio::HardwareDevice>& devices = hardware_.source().devices;
        devices.clear();
        int32_t id = 1;
        for (const Card& card : cards) {
            devices.push_back(FakeAudioHardware::Device(id++, card.uniqueID, card.outputChannels));
            devices.back().name = "Card " + card.uniqueID;
        }
        if (silent == Silent::Listed) {
            platform::audio::HardwareDevice null;
            null.id = id;
            null.uniqueID = std::string(platform::audio::DeviceRegistry::kNullDeviceUniqueID);
            null.name = "No audio output";
            null.manufacturer = "Quendal";
            null.transportType = platform::audio::kBuiltInTransportType;
            null.outputChannels = 2;
            devices.push_back(null);
        }
    }

    const ModalRecorder& Boxes() const { return recorder_; }

private:
    ModalRecorder recorder_;
    FakeAudioHardware hardware_;
};
