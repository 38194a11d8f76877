/*
 * Checks the device and hardware wrappers against a made-up device list. Each test installs a
 * FakeAudioHardware before it asks a wrapper anything and keeps it in scope, since that list is
 * what the wrappers' answers come from. Queries that return a number use the same return value for
 * a failing status, whereas the generic property calls return the status and hand values back
 * through reference arguments.
 */
#include "audio/CAAudioDevice.h"
#include "audio/CAAudioHardware.h"
#include "audio/FakeAudioHardware.h"
#include "platform/audio/HardwareProperties.h"
#include "platform/audio/HardwareStatus.h"

#include <gtest/gtest.h>

namespace {

namespace pa = platform::audio;
namespace st = platform::status;

TEST(CAAudioDevice, ReadsTheDevicesProperties) {
    pa::HardwareDevice device = FakeAudioHardware::Device(5, "hw:1,0", 6, 2);
    device.name = "Mixer Ü";
    FakeAudioHardware hardware({device});
    const CAAudioDevice wrapped(5);

    EXPECT_EQ(wrapped.UniqueID(), "hw:1,0");
    EXPECT_EQ(wrapped.Name(), QStringLiteral("Mixer Ü"));
    EXPECT_EQ(wrapped.Manufacturer(), "Maker");
    EXPECT_EQ(wrapped.TransportType(), int32_t(platform::FourCC("usb ")));
    // Streams are not channels: six output channels and two input channels each count as one
    // stream.
    EXPECT_EQ(wrapped.NumberOfOutputStreams(), 1);
    EXPECT_EQ(wrapped.NumberOfInputStreams(), 1);
    EXPECT_EQ(wrapped.NumberOfInputChannels(), 2);
    // This is a stored member, not a query: it is still 0 although the method above reads 2
    // channels, so one cannot stand in for the other.
    EXPECT_EQ(wrapped.NumberOfInputChannelsForCoreAudio, 0);
}

TEST(CAAudioDevice, AnIdThatIsNoDeviceGivesEmptyTextsAndTheFailingStatus) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(5, "A", 2)});
    // Zero, an ID that is not in the list and a negative ID are all answered alike. A caller of
    // the counting methods must tell the status from a real count, as both arrive in the same
    // integer.
    for (int32_t id : {0, 6, -1}) {
        const CAAudioDevice device(id);
        EXPECT_EQ(device.UniqueID(), "");
        EXPECT_EQ(device.Name(), "");
        EXPECT_EQ(device.Manufacturer(), "");
        EXPECT_EQ(device.TransportType(), st::kAudioHardwareBadDevice);
        EXPECT_EQ(device.NumberOfOutputStreams(), st::kAudioHardwareBadDevice);
        EXPECT_EQ(device.NumberOfInputChannels(), st::kAudioHardwareBadDevice);
    }
}

TEST(CAAudioDevice, AnOutputOnlyDeviceHasNoInputBuffers) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(5, "A", 2)});
    const CAAudioDevice device(5);
    // Zero is a true count here: the device exists and has no input side, so no status is
    // returned.
    EXPECT_EQ(device.NumberOfInputStreams(), 0);
    EXPECT_EQ(device.NumberOfInputChannels(), 0);
}

TEST(CAAudioDevice, GenericLayerReportsSizesAndRefusesWrites) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(5, "AB", 2)});
    CAAudioDevice device(5);
    // Neither start value is a right answer, so the checks below prove that both were written.
    int size = -7;
    bool writable = true;
    EXPECT_EQ(device.GetPropertyInfo(0, false, pa::kAudioDevicePropertyDeviceUID, size, writable), 0);
    EXPECT_EQ(size, 3); // "AB" and its terminator
    EXPECT_FALSE(writable);

    // A failing call leaves the caller's values.
    size = -7;
    EXPECT_EQ(device.GetPropertySize(0, false, platform::FourCC("none"), size),
              st::kAudioHardwareUnknownProperty);
    EXPECT_EQ(size, -7);

    // A buffer too small for the value is refused, not filled with a cut value.
    QByteArray data;
    // The text needs 3 bytes with its terminator, so 2 is one short; the size is not raised to the
    // needed one either.
    size = 2;
    EXPECT_EQ(device.GetProperty(0, false, pa::kAudioDevicePropertyDeviceUID, size, data),
              st::kAudioHardwareBadPropertySize);
    EXPECT_EQ(size, 2);

    EXPECT_EQ(device.SetProperty(0, false, pa::kAudioDevicePropertyTransportType, uint32_t(1)),
              st::kAudioHardwareIllegalOperation);
    // Start and Stop depend on the device list as well: 5 is in it and 9 is not.
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(CAAudioDevice(9).Stop(), st::kAudioHardwareBadDevice);
}

TEST(CAAudioDevice, HalOutputUnitOfTheDeviceIsPointedAtIt) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(5, "A", 4)});
    const auto unit = CAAudioDevice(5).CreateNewHALOutputAudioUnit();
    EXPECT_TRUE(unit->Initialised());
    EXPECT_EQ(unit->GetNumberOfOutputChannels(), 4);

    // Refused: the unit is closed at once and reads no channels.
    const auto refused = CAAudioDevice(6).CreateNewHALOutputAudioUnit();
    // A refused device still yields a unit object, not null, so callers have to ask Initialised()
    // before relying on it.
    EXPECT_FALSE(refused->Initialised());
    EXPECT_EQ(refused->ID(), 0);
    EXPECT_EQ(refused->GetNumberOfOutputChannels(), 0);
}

TEST(CAAudioHardware, ListsTheAttachedDevicesInOrder) {
    // The IDs run downwards, so a list sorted by ID would fail the order checks.
    FakeAudioHardware hardware({FakeAudioHardware::Device(8, "A", 2), FakeAudioHardware::Device(3, "B", 2)});
    const CAAudioHardware audioHardware;
    EXPECT_EQ(audioHardware.GetNumberOfAttachedAudioDevices(), 2);
    const auto devices = audioHardware.GetAllAttachedAudioDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->ID(), 8);
    EXPECT_EQ(devices[1]->ID(), 3);
    EXPECT_EQ(audioHardware.GetPluginForBundleID("com.example.driver"), 0);
}

TEST(CAAudioHardware, NoAttachedDevicesGivesAnEmptyList) {
    FakeAudioHardware hardware({});
    const CAAudioHardware audioHardware;
    EXPECT_EQ(audioHardware.GetNumberOfAttachedAudioDevices(), 0);
    EXPECT_TRUE(audioHardware.GetAllAttachedAudioDevices().empty());
}

TEST(CAAudioHardware, GetPropertyReadsIntoABlockOfTheRightSizeInPlace) {
    // The second argument makes device 8 the default output, which is the value the property reads
    // give back.
    FakeAudioHardware hardware({FakeAudioHardware::Device(8, "A", 2)}, 8);
    const CAAudioHardware audioHardware;
    QByteArray block(4, '\x7f');
    // constData() does not detach, so looking at the address does not itself move the data. An
    // unchanged address after the call means the block was neither reallocated nor replaced.
    const char* const before = block.constData();
    int size = 4;
    ASSERT_EQ(audioHardware.GetProperty(pa::kAudioHardwarePropertyDefaultOutputDevice, size, block), 0);
    EXPECT_EQ(block.constData(), before);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(block.constData()), 8);

    // A 9-byte block does not match the 4-byte value and comes back with 4 bytes, so its old
    // length must not be relied on.
    QByteArray other(9, '\0');
    size = 4;
    ASSERT_EQ(audioHardware.GetProperty(pa::kAudioHardwarePropertyDefaultOutputDevice, size, other), 0);
    EXPECT_EQ(other.size(), 4);
}

} // namespace
