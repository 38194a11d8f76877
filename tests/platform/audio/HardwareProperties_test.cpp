/*
 * Checks the hardware property calls against what the device registry holds. Two helpers wrap the
 * successful requests, one listing device IDs and one translating a unique ID, and both record a
 * failure when the status is not 0. The first test compares their results with registry records,
 * and the others send bad sizes, unknown properties and a write to a read-only one, checking which
 * status each gets.
 */
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/HardwareDevices.h"
#include "platform/audio/HardwareProperties.h"
#include "platform/audio/HardwareStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace platform::audio;
namespace st = platform::status;

std::vector<int32_t> ListedDeviceIDs() {
    // The property is asked twice: once for its size in bytes, then for the data with that size as
    // the buffer's capacity. An ID takes 4 bytes, so a size of 12 makes room for three.
    uint32_t size = 0;
    EXPECT_EQ(AudioHardwareGetPropertyInfo(kAudioHardwarePropertyDevices, &size, nullptr), 0);
    std::vector<int32_t> ids(size / 4);
    EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDevices, &size, ids.data()), 0);
    return ids;
}

int32_t DeviceForUID(const std::string& uniqueID) {
    // Differs from the 0 expected for an unknown unique ID, so a call that succeeds without
    // writing the cell fails those checks.
    int32_t id = -1;
    AudioValueTranslation translation{uniqueID.data(), uint32_t(uniqueID.size()), &id, sizeof id};
    uint32_t size = sizeof translation;
    EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation), 0);
    return id;
}

TEST(HardwareProperties, TheRegistryListsTheNullDeviceAndHidesTheVirtualOne) {
    AudioDevice null;
    AudioDevice virtualDevice;
    ASSERT_EQ(DeviceRegistry::FindDevice(DeviceRegistry::kNullDeviceUniqueID, &null), 0);
    ASSERT_EQ(DeviceRegistry::FindDevice(DeviceRegistry::kVirtualDeviceUniqueID, &virtualDevice), 0);

    const std::vector<int32_t> listed = ListedDeviceIDs();
    EXPECT_EQ(listed.back(), null.id); // the sound system's devices come first
    EXPECT_EQ(std::count(listed.begin(), listed.end(), virtualDevice.id), 0);
    // Left out of the list, the virtual device can still be reached by its unique ID.
    EXPECT_EQ(DeviceForUID(std::string(DeviceRegistry::kVirtualDeviceUniqueID)), virtualDevice.id);
    // An unknown or empty unique ID is no error: the helper still expects status 0, and the answer
    // is device ID 0.
    EXPECT_EQ(DeviceForUID("no such device"), 0);
    EXPECT_EQ(DeviceForUID(""), 0);
}

TEST(HardwareProperties, MalformedTranslationRecordsAreRefused) {
    int32_t id = 0;
    const std::string uid = "quendal.null";
    struct Case {
        const char* what;
        AudioValueTranslation translation;
        uint32_t size;
    };
    const Case cases[] = {
        {"record too small", {uid.data(), uint32_t(uid.size()), &id, 4}, sizeof(AudioValueTranslation) - 1},
        {"no output cell", {uid.data(), uint32_t(uid.size()), nullptr, 4}, sizeof(AudioValueTranslation)},
        {"output cell too small", {uid.data(), uint32_t(uid.size()), &id, 2}, sizeof(AudioValueTranslation)},
        {"input size without input", {nullptr, 5, &id, 4}, sizeof(AudioValueTranslation)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const, while the call takes pointers it may write through, so each case
        // runs on copies.
        AudioValueTranslation translation = c.translation;
        uint32_t size = c.size;
        EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation),
                  st::kAudioHardwareBadPropertySize);
    }
    EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, nullptr, nullptr),
              st::kAudioHardwareBadPropertySize);
}

TEST(HardwareProperties, UnknownPropertiesAndReadOnlyOnes) {
    uint32_t size = 4;
    uint32_t value = 0;
    EXPECT_EQ(AudioHardwareGetProperty(platform::FourCC("none"), &size, &value),
              st::kAudioHardwareUnknownProperty);
    EXPECT_EQ(AudioHardwareSetProperty(kAudioHardwarePropertyDefaultOutputDevice, 4, &value),
              st::kAudioHardwareIllegalOperation);
    // An unknown property is reported as unknown on writing too; illegal operation is for a
    // property that exists but cannot be set.
    EXPECT_EQ(AudioHardwareSetProperty(platform::FourCC("none"), 4, &value),
              st::kAudioHardwareUnknownProperty);
    size = 0;
    EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDefaultOutputDevice, &size, &value),
              st::kAudioHardwareBadPropertySize);
}

} // namespace
