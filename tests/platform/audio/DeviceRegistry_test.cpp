/*
 * Checks lookups, default selection and context handles over one set of audio devices reached
 * through static calls. Lookups and setters return 0 or a status code and deliver results through
 * out parameters. The registry's state outlives a single test, so the test that changes the
 * default device and the virtual channel count puts the null device and two channels back before
 * it ends.
 */
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/Status.h"

#include <gtest/gtest.h>

using namespace platform::audio;
namespace status = platform::status;

namespace {

TEST(DeviceRegistry, NullAndVirtualDevicesAlwaysExist) {
    const auto devices = DeviceRegistry::Devices();
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(devices[0].uniqueID, DeviceRegistry::kNullDeviceUniqueID);
    EXPECT_EQ(devices[0].kind, DeviceKind::Null);
    // Both keys must lead to the same entry: each listed device is looked up once by unique ID and
    // once by numeric ID, and each result is checked for the other key.
    for (const auto& device : devices) {
        AudioDevice byUniqueID, byID;
        ASSERT_EQ(DeviceRegistry::FindDevice(device.uniqueID, &byUniqueID), 0);
        ASSERT_EQ(DeviceRegistry::FindDeviceByID(device.id, &byID), 0);
        EXPECT_GT(device.id, 0);
        EXPECT_EQ(byUniqueID.id, device.id);
        EXPECT_EQ(byID.uniqueID, device.uniqueID);
        EXPECT_FALSE(device.name.empty());
        EXPECT_GT(device.outputChannels, 0);
    }
    EXPECT_EQ(DeviceRegistry::DefaultDevice().uniqueID, DeviceRegistry::kNullDeviceUniqueID);
}

TEST(DeviceRegistry, UnknownDevicesGiveAnErrorStatus) {
    AudioDevice device;
    // A marker value: a failed lookup must leave the caller's struct as it was. The 555 below does
    // the same for the context handle.
    device.name = "untouched";
    EXPECT_EQ(DeviceRegistry::FindDevice("no such device", &device), status::kUnknownAudioDevice);
    EXPECT_EQ(DeviceRegistry::FindDevice("", &device), status::kUnknownAudioDevice);
    EXPECT_EQ(DeviceRegistry::FindDeviceByID(0, &device), status::kUnknownAudioDevice);
    EXPECT_EQ(device.name, "untouched");
    EXPECT_EQ(DeviceRegistry::SetDefaultDevice("no such device"), status::kUnknownAudioDevice);
    int32_t context = 555;
    EXPECT_EQ(AudioContextCreateForDevice("no such device", &context), status::kUnknownAudioDevice);
    EXPECT_EQ(context, 555);
}

TEST(DeviceRegistry, DefaultDeviceAndVirtualChannelsCanBeSet) {
    ASSERT_EQ(DeviceRegistry::SetDefaultDevice(DeviceRegistry::kVirtualDeviceUniqueID), 0);
    EXPECT_EQ(DeviceRegistry::DefaultDevice().kind, DeviceKind::Virtual);
    EXPECT_EQ(DefaultDeviceContext()->deviceUniqueID(), DeviceRegistry::kVirtualDeviceUniqueID);
    // Put back because the first test expects the null device as default, and tests can run in any
    // order.
    ASSERT_EQ(DeviceRegistry::SetDefaultDevice(DeviceRegistry::kNullDeviceUniqueID), 0);

    // 1 and kMaxOutputChannels are the inclusive ends of the accepted range; the refusals below
    // start one step outside, at 0 and at the maximum plus one.
    for (const int32_t channels : {1, 8, DeviceRegistry::kMaxOutputChannels}) {
        ASSERT_EQ(DeviceRegistry::SetVirtualDeviceChannels(channels), 0);
        AudioDevice device;
        ASSERT_EQ(DeviceRegistry::FindDevice(DeviceRegistry::kVirtualDeviceUniqueID, &device), 0);
        EXPECT_EQ(device.outputChannels, channels);
    }
    for (const int32_t channels : {0, -2, DeviceRegistry::kMaxOutputChannels + 1})
        EXPECT_EQ(DeviceRegistry::SetVirtualDeviceChannels(channels), status::kParamErr);
    EXPECT_EQ(DeviceRegistry::SetVirtualDeviceChannels(2), 0);
}

TEST(AudioContext, ContextsNameTheirDeviceUntilReleased) {
    int32_t first = 0, second = 0;
    ASSERT_EQ(AudioContextCreateForDevice(DeviceRegistry::kVirtualDeviceUniqueID, &first), 0);
    ASSERT_EQ(AudioContextCreateForDevice(DeviceRegistry::kNullDeviceUniqueID, &second), 0);
    EXPECT_NE(first, second);
    // Held across the release below: releasing ends the lookup by handle, but this pointer must
    // keep the object usable.
    const auto context = FindAudioContext(first);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->deviceUniqueID(), DeviceRegistry::kVirtualDeviceUniqueID);
    EXPECT_EQ(context->deviceID(), DeviceRegistry::Devices()[1].id);

    EXPECT_EQ(AudioContextRelease(first), 0);
    EXPECT_EQ(FindAudioContext(first), nullptr);
    EXPECT_EQ(AudioContextRelease(first), status::kInvalidAudioContext);
    EXPECT_EQ(context->deviceUniqueID(), DeviceRegistry::kVirtualDeviceUniqueID) << "a holder keeps it";
    EXPECT_EQ(AudioContextRelease(second), 0);
    EXPECT_EQ(AudioContextRelease(0), status::kInvalidAudioContext);
    EXPECT_EQ(AudioContextCreateForDevice("quendal.null", nullptr), status::kParamErr);
}

} // namespace
