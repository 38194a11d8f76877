#include "audio/FakeAudioHardware.h"
#include "audio/ModCoreAudioExtensions.h"

#include <gtest/gtest.h>

namespace {

using namespace ModCoreAudioExtensions;

TEST(ModCoreAudioExtensions, AnAttachedDeviceIsFoundByItsUniqueId) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(11, "A", 2), FakeAudioHardware::Device(12, "B", 2)},
                               11);
    EXPECT_EQ(GetAudioDeviceIDFromUniqueID("B"), 12);
    EXPECT_EQ(GetAudioDeviceIDOrDefaultDeviceFromUniqueID("B"), 12);
    EXPECT_EQ(GetAudioDeviceIDForDefaultOutputDevice(), 11);
}

TEST(ModCoreAudioExtensions, UnknownOrEmptyUniqueIdsFallBackToTheDefaultDevice) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(11, "A", 2), FakeAudioHardware::Device(12, "B", 2)},
                               12);
    for (const QString& uniqueID : {QString(), QStringLiteral("unplugged"), QStringLiteral("b")}) {
        EXPECT_EQ(GetAudioDeviceIDFromUniqueID(uniqueID), 0) << uniqueID.toStdString();
        EXPECT_EQ(GetAudioDeviceIDOrDefaultDeviceFromUniqueID(uniqueID), 12) << uniqueID.toStdString();
    }
    // Unplugged after it was chosen.
    hardware.source().devices.erase(hardware.source().devices.begin());
    EXPECT_EQ(GetAudioDeviceIDOrDefaultDeviceFromUniqueID("A"), 12);
}

TEST(ModCoreAudioExtensions, NoDefaultDeviceGivesZero) {
    // A default that names no device, or a device whose ID is not valid, is no default.
    FakeAudioHardware hardware({FakeAudioHardware::Device(0, "zero", 2)}, 0);
    EXPECT_EQ(GetAudioDeviceIDForDefaultOutputDevice(), 0);
    EXPECT_EQ(GetAudioDeviceIDFromUniqueID("zero"), 0);
    EXPECT_EQ(GetAudioDeviceIDOrDefaultDeviceFromUniqueID("zero"), 0);
    hardware.source().defaultID = 5;
    EXPECT_EQ(GetAudioDeviceIDForDefaultOutputDevice(), 0);
}

TEST(ModCoreAudioExtensions, TheProcessDevicesAreFoundWithoutAFake) {
    // The virtual device is left out of the device list but found by its unique ID.
    EXPECT_GT(GetAudioDeviceIDFromUniqueID("quendal.virtual"), 0);
    EXPECT_GT(GetAudioDeviceIDFromUniqueID("quendal.null"), 0);
    EXPECT_GT(GetAudioDeviceIDForDefaultOutputDevice(), 0);
}

} // namespace
