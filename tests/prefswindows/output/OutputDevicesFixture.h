#pragma once
// Output devices found by the real device search over a fake device list, for as long as
// the fixture lives; the device list is forgotten again afterwards.
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "core/ModalRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class OutputDevicesFixture {
public:
    struct Device {
        std::string uniqueID;
        int outputChannels;
        std::string name = {}; // empty: the fake hardware's own name
    };

    explicit OutputDevicesFixture(const std::vector<Device>& devices) {
        std::vector<platform::audio::HardwareDevice> hardware;
        int32_t id = 1;
        for (const Device& device : devices) {
            hardware.push_back(FakeAudioHardware::Device(id++, device.uniqueID, device.outputChannels));
            if (!device.name.empty())
                hardware.back().name = device.name;
        }
        hardware_.emplace(std::move(hardware));
        EXPECT_TRUE(ModOutputs::FindAllOutputDevices());
    }
    ~OutputDevicesFixture() {
        ModOutputs::GenericOutputDevices.reset();
        ModOutputs::DefaultMasterOutputDeviceUniqueID.clear();
        ModOutputs::DefaultCueOutputDeviceUniqueID.clear();
    }
    OutputDevicesFixture(const OutputDevicesFixture&) = delete;
    OutputDevicesFixture& operator=(const OutputDevicesFixture&) = delete;

private:
    ModalRecorder recorder_;
    std::optional<FakeAudioHardware> hardware_;
};
