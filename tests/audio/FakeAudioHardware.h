/*
 * Replaces the platform's device source in the constructor and puts the previous one back in the
 * destructor. Fakes that overlap must therefore end in reverse order of creation, as nested scopes
 * do.
 */
#pragma once
// A device list of our own in place of the process's output devices, for as long as the
// object lives. Devices may be changed while it is installed (a device unplugged).
#include "fourcc/FourCC.h"
#include "platform/audio/HardwareDevices.h"

#include <memory>
#include <string>
#include <vector>

class FakeAudioHardware {
public:
    struct Source : platform::audio::HardwareDeviceSource {
        std::vector<platform::audio::HardwareDevice> devices;
        // Not checked against the list, so a test can name a default device that is not attached.
        int32_t defaultID = 0;
        // Hands out a copy: later changes to the list do not reach one already returned.
        std::vector<platform::audio::HardwareDevice> Devices() const override { return devices; }
        int32_t DefaultOutputDeviceID() const override { return defaultID; }
    };

    explicit FakeAudioHardware(std::vector<platform::audio::HardwareDevice> devices, int32_t defaultID = 0)
        : source_(std::make_shared<Source>()) {
        source_->devices = std::move(devices);
        source_->defaultID = defaultID;
        previous_ = platform::audio::SetHardwareDeviceSource(source_);
    }
    ~FakeAudioHardware() { platform::audio::SetHardwareDeviceSource(previous_); }
    FakeAudioHardware(const FakeAudioHardware&) = delete;
    FakeAudioHardware& operator=(const FakeAudioHardware&) = delete;

    Source& source() { return *source_; }

    static platform::audio::HardwareDevice Device(int32_t id, std::string uniqueID, int32_t outputChannels,
                                                  int32_t inputChannels = 0) {
        platform::audio::HardwareDevice device;
        device.id = id;
        // The name has to be built before uniqueID is moved from. Its trailing space is deliberate
        // test data: "A" becomes "Device A ".
        device.name = "Device " + uniqueID + " ";
        device.uniqueID = std::move(uniqueID);
        device.manufacturer = "Maker";
        device.transportType = platform::FourCC("usb ");
        device.outputChannels = outputChannels;
        device.inputChannels = inputChannels;
        return device;
    }

private:
    std::shared_ptr<Source> source_;
    std::shared_ptr<const platform::audio::HardwareDeviceSource> previous_;
};
