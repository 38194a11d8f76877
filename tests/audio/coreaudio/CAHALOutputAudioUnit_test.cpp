/*
 * Exercises the audio unit wrappers against a faked set of hardware devices. A
 * CAHALOutputAudioUnit opens its own component instance, follows the default device until another
 * is chosen, and closes the instance when destroyed, while a CAAudioUnit built around an existing
 * instance leaves it open. Properties are read by scope and element into byte blocks, with
 * failures reported as status codes or false. The fake hardware is set up before the unit in the
 * tests that depend on particular devices.
 */
#include "audio/FakeAudioHardware.h"
#include "audio/NativeBytes.h"
#include "audio/coreaudio/CAHALOutputAudioUnit.h"
#include "platform/audio/Components.h"
#include "platform/audio/HalOutputUnit.h"
#include "platform/audio/HardwareStatus.h"

#include <gtest/gtest.h>

namespace {

namespace pa = platform::audio;
namespace st = platform::status;

// The channel map the unit holds for the device's output.
std::vector<int32_t> OutputMap(CAHALOutputAudioUnit& unit) {
    // The size is asked for first because it depends on the current device: four bytes for each
    // output channel.
    int size = unit.GetPropertySize(pa::kAudioOutputUnitPropertyChannelMap, pa::kAudioUnitScopeInput, 0);
    QByteArray data;
    EXPECT_EQ(
        unit.GetProperty(pa::kAudioOutputUnitPropertyChannelMap, pa::kAudioUnitScopeInput, 0, size, data), 0);
    std::vector<int32_t> map;
    for (qsizetype offset = 0; offset < size; offset += 4)
        map.push_back(NativeBytes::ReadOr0<int32_t>(data, offset));
    return map;
}

TEST(CAHALOutputAudioUnit, OpensTheHardwareOutputUnitAndCountsChannels) {
    // The last two numbers of a device are its output and input channels, and the final 3 makes
    // device 3 the default.
    FakeAudioHardware hardware(
        {FakeAudioHardware::Device(3, "A", 8, 2), FakeAudioHardware::Device(4, "In", 0, 2)}, 3);
    CAHALOutputAudioUnit unit;
    ASSERT_TRUE(unit.Initialised());
    EXPECT_GT(unit.ID(), 0);
    EXPECT_TRUE(unit.CloseComponentOnDestroy());
    // A new unit plays to the default device.
    EXPECT_EQ(unit.GetNumberOfOutputChannels(), 8);
    EXPECT_EQ(unit.GetNumberOfInputChannels(), 2);

    // Device 4 has inputs only, so the output count must drop from 8 to 0, which shows that counts
    // follow the current device and are not kept from opening.
    ASSERT_TRUE(unit.SetCurrentAudioDevice(4));
    EXPECT_EQ(unit.GetNumberOfOutputChannels(), 0);
    // Neither 0 nor 99 is the ID of a device in the list, so both are refused.
    EXPECT_FALSE(unit.SetCurrentAudioDevice(0));
    EXPECT_FALSE(unit.SetCurrentAudioDevice(99));
}

TEST(CAHALOutputAudioUnit, DestructionClosesOnlyInstancesItOpened) {
    // Kept as a plain number so that it can still be tried after both wrappers are gone.
    int32_t instance = 0;
    {
        CAHALOutputAudioUnit unit;
        instance = unit.ID();
        // Declared after the owner, so it is destroyed first, while the instance is still open.
        CAAudioUnit borrowed(CAComponent::Instance{instance});
        EXPECT_TRUE(borrowed.Initialised());
        EXPECT_FALSE(borrowed.CloseComponentOnDestroy());
    }
    // Closed by the owner, so the instance is stale now.
    EXPECT_EQ(pa::CloseComponent(instance), st::kBadComponentInstance);

    // The reverse case: no owning wrapper exists here, so the close by hand returns 0 only if the
    // borrowed wrapper's destructor left the instance open.
    int32_t opened = 0;
    ASSERT_EQ(pa::OpenAComponent(1, &opened), 0);
    { CAAudioUnit borrowed(CAComponent::Instance{opened}); }
    EXPECT_EQ(pa::CloseComponent(opened), 0);
}

TEST(CAComponent, NoMatchingComponentLeavesNoInstance) {
    CAAudioUnit missing(platform::FourCC("aufx"), platform::FourCC("none"));
    EXPECT_FALSE(missing.Initialised());
    EXPECT_EQ(missing.ID(), 0);
    EXPECT_EQ(CAComponent::CountComponents(platform::FourCC("aufx"), 0, 0), 0);
    // Zeros match any component, and one is registered. Asking for "aufx" above matches none.
    EXPECT_EQ(CAComponent::CountComponents(0, 0, 0), 1);
    // The search continues after component 1, and 0 marks its end.
    EXPECT_EQ(CAComponent::FindNextComponent(0, 0, 0, 1), 0);
    EXPECT_EQ(CAComponent::OpenAComponent(7), -1);
    // Calls on an object without an instance fail instead of reaching another unit.
    EXPECT_EQ(missing.GetPropertySize(pa::kAudioUnitPropertyStreamFormat, pa::kAudioUnitScopeOutput, 0),
              st::kBadComponentInstance);
    EXPECT_FALSE(missing.InitialiseUnit());
}

// Callers may pass a block of any size. A wrong size is replaced by one that fits, while a block
// of the right size keeps its buffer, so an address taken from it stays valid across the call.
TEST(CAAudioUnit, GetPropertyReplacesBlocksOfAnotherSizeAndFillsOneOfTheSizeInPlace) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(3, "A", 2)}, 3);
    CAHALOutputAudioUnit unit;
    const auto read = [&](QByteArray& block) {
        int size = 4;
        EXPECT_EQ(unit.GetProperty(pa::kAudioOutputUnitPropertyCurrentDevice, 0, 0, size, block), 0);
        EXPECT_EQ(size, 4);
        return NativeBytes::ReadOr0<int32_t>(block, 0);
    };
    QByteArray none;
    EXPECT_EQ(read(none), 3);
    QByteArray other(9, '\0');
    EXPECT_EQ(read(other), 3);
    EXPECT_EQ(other.size(), 4);
    QByteArray exact(4, '\0');
    // constData does not detach the array, so taking the address can't itself move the buffer
    // being compared.
    const char* before = exact.constData();
    EXPECT_EQ(read(exact), 3);
    EXPECT_EQ(exact.constData(), before);
}

TEST(CAAudioUnit, StatusesOfPropertiesTheUnitLacks) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(3, "A", 2)}, 3);
    CAHALOutputAudioUnit unit;
    // Three different failures: an unknown property, a known one in a scope that lacks it, and a
    // valid scope with an element that doesn't exist.
    EXPECT_EQ(unit.GetPropertySize(12345, 0, 0), st::kAudioUnitInvalidProperty);
    EXPECT_EQ(unit.GetPropertySize(pa::kAudioUnitPropertyStreamFormat, 0, 0), st::kAudioUnitInvalidScope);
    EXPECT_EQ(unit.GetPropertySize(pa::kAudioUnitPropertyStreamFormat, 2, 5), st::kAudioUnitInvalidElement);
    EXPECT_FALSE(unit.GetAudioStreamBasicDescription(2, 5));
    // For element 0 the stream format can be written on the input scope (1) but not on the output
    // scope (2), which is why the last set in this test fails.
    EXPECT_FALSE(unit.GetPropertyWriteable(pa::kAudioUnitPropertyStreamFormat, 2, 0));
    EXPECT_TRUE(unit.GetPropertyWriteable(pa::kAudioUnitPropertyStreamFormat, 1, 0));
    EXPECT_FALSE(unit.SetOutputBusCount(3));
    EXPECT_TRUE(unit.EnableInput());
    EXPECT_TRUE(unit.EnableOutput());
    EXPECT_TRUE(unit.InitialiseUnit());

    // Reads the whole record, changes one field and writes it back, so the other fields keep the
    // values the unit gave.
    CAAudioStreamBasicDescription format = *unit.GetAudioStreamBasicDescription(1, 0);
    format.SetChannelsPerFrame(6);
    EXPECT_TRUE(unit.SetAudioStreamBasicDescription(1, 0, format));
    EXPECT_EQ(unit.GetAudioStreamBasicDescription(1, 0)->GetChannelsPerFrame(), 6);
    EXPECT_FALSE(unit.SetAudioStreamBasicDescription(2, 0, format));
}

TEST(CAHALOutputAudioUnit, ChannelMapHasOneEntryPerDeviceChannel) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(3, "A", 4)}, 3);
    CAHALOutputAudioUnit unit;
    struct Case {
        std::vector<int> map;
        std::vector<int32_t> written;
    };
    // The device has 4 outputs, so 4 entries are written whatever the length given. {1, 0} is
    // filled up with -1, and the six-entry map loses its two 7s.
    const Case cases[] = {
        {{1, 0}, {1, 0, -1, -1}},
        {{}, {-1, -1, -1, -1}},
        {{3, 2, 1, 0, 7, 7}, {3, 2, 1, 0}},
    };
    // One unit serves all the cases, so the empty map also has to clear the {1, 0} left by the
    // case before it.
    for (const Case& c : cases) {
        ASSERT_TRUE(unit.SetOutputChannelMap(c.map));
        EXPECT_EQ(OutputMap(unit), c.written);
    }
    EXPECT_TRUE(unit.SetInputChannelMap({0}));
}

} // namespace
