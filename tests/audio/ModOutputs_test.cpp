/*
 * Checks how a search turns the attached devices into the list of usable outputs and the default
 * master and cue IDs, and when the internal mixer and crossfader are in use. The search results
 * live in static members of ModOutputs, so they outlast a test and even the FakeAudioHardware they
 * came from. A test installs a fake, calls FindAllOutputDevices and then reads the list by index
 * or by unique ID. The mixer test depends on two other pieces of global state, the rack and
 * ModAmbiro::Ambiro.
 */
#include "audio/CAAudioDevice.h"
#include "audio/FakeAudioHardware.h"
#include "audio/FoundOutputDevices.h"
#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/ModAmbiro.h"
#include "core/ModalRecorder.h"
#include "support/qt/FakeRack.h"

#include <gtest/gtest.h>

namespace {

using Device = platform::audio::HardwareDevice;

// Clears the static search results before and after each test: before, so that nothing left by
// other tests counts, and after, so that no device of a removed fake stays listed.
class ModOutputsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ModOutputs::GenericOutputDevices.reset();
        ModOutputs::DefaultMasterOutputDeviceUniqueID.clear();
        ModOutputs::DefaultCueOutputDeviceUniqueID.clear();
    }

    // A comparable snapshot of one listed device; the defaulted operator== lets whole lists be
    // compared in a single check.
    struct Listed {
        QString uniqueID;
        QString name;
        int channels;
        bool operator==(const Listed&) const = default;
    };
    // Goes through the public count and index access, so a wrong order, a duplicate or a missing
    // device all show in the result.
    static std::vector<Listed> ListedDevices() {
        std::vector<Listed> listed;
        for (int i = 0; i < ModOutputs::GetNumberOfOutputDevices(); ++i) {
            const auto device = ModOutputs::GetOutputDevice(i);
            listed.push_back(
                {device->UniqueID(), device->LocalisedName, device->NumberOfOutputChannelsForQuickTime});
        }
        return listed;
    }

    ModalRecorder recorder;
};

TEST_F(ModOutputsTest, KeepsTheUsableOutputDevicesOnceEachInOrder) {
    // Shares its unique ID with device 4 but differs in name, ID and channel count, so the test
    // can tell which of the two was kept.
    Device later = FakeAudioHardware::Device(7, "stereo", 6);
    later.name = "Later";
    FakeAudioHardware hardware({
        FakeAudioHardware::Device(3, "mono", 1),
        FakeAudioHardware::Device(4, "stereo", 2),
        FakeAudioHardware::Device(5, "input", 0, 2),
        FakeAudioHardware::Device(6, "eight", 8),
        later,
    });

    EXPECT_TRUE(ModOutputs::FindAllOutputDevices());

    // The later device of a shared unique ID takes the earlier one's place; names are kept
    // as the device gives them.
    EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{"stereo", "Later", 6}, {"eight", "Device eight ", 8}}));
    // ID 7 shows that the whole device was replaced, not just its name and channel count.
    EXPECT_EQ(std::dynamic_pointer_cast<CAAudioDevice>(ModOutputs::GetOutputDevice(0))->ID(), 7);
    // Two devices are left, so 2 is the first index past the end; an index outside the list gives
    // null.
    EXPECT_EQ(ModOutputs::GetOutputDevice(2), nullptr);
    EXPECT_EQ(ModOutputs::GetOutputDevice(-1), nullptr);
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
}

TEST_F(ModOutputsTest, DefaultsAreTheFirstDeviceAndTheFirstOtherOne) {
    struct Case {
        const char* what;
        std::vector<Device> devices;
        QString master;
        QString cue;
    };
    // The cue default is the first listed device that is not the master, or the master itself if
    // there is none. Skipped and duplicate devices do not count: "M" has one channel, and a second
    // "A" merges into the first.
    const std::vector<Case> cases{
        {"one device carries both", {FakeAudioHardware::Device(1, "A", 2)}, "A", "A"},
        {"two devices",
         {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "B", 4)},
         "A",
         "B"},
        {"a skipped device between",
         {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "M", 1),
          FakeAudioHardware::Device(3, "C", 2)},
         "A",
         "C"},
        {"a duplicate of the first",
         {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "A", 2)},
         "A",
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The defaults are not reset between cases, so each search has to overwrite the IDs of the
        // one before.
        FakeAudioHardware hardware(c.devices);
        ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
        EXPECT_EQ(ModOutputs::DefaultMasterOutputDeviceUniqueID, c.master);
        EXPECT_EQ(ModOutputs::DefaultCueOutputDeviceUniqueID, c.cue);
    }
}

TEST_F(ModOutputsTest, NoUsableDeviceShowsTheErrorAndKeepsTheDefaults) {
    ModOutputs::DefaultMasterOutputDeviceUniqueID = "earlier master";
    ModOutputs::DefaultCueOutputDeviceUniqueID = "earlier cue";
    // The first list is empty; the second has devices, but one has a single output channel and the
    // other has inputs only. Both count as finding nothing, and each failed search shows its own
    // message.
    for (const std::vector<Device>& devices :
         {std::vector<Device>{}, std::vector<Device>{FakeAudioHardware::Device(1, "mono", 1),
                                                     FakeAudioHardware::Device(2, "input", 0, 8)}}) {
        FakeAudioHardware hardware(devices);
        EXPECT_FALSE(ModOutputs::FindAllOutputDevices());
        EXPECT_EQ(ModOutputs::GetNumberOfOutputDevices(), 0);
    }
    EXPECT_EQ(recorder.Messages(),
              QStringList({"No sound devices were found", "No sound devices were found"}));
    // A failed search empties the list but leaves the defaults, so they can name devices that are
    // not listed.
    EXPECT_EQ(ModOutputs::DefaultMasterOutputDeviceUniqueID, "earlier master");
    EXPECT_EQ(ModOutputs::DefaultCueOutputDeviceUniqueID, "earlier cue");
}

TEST_F(ModOutputsTest, DevicesWithoutAValidIdAreNeverSeen) {
    // Both refused devices have two output channels, so their IDs alone rule them out.
    FakeAudioHardware hardware({FakeAudioHardware::Device(0, "zero", 2),
                                FakeAudioHardware::Device(-4, "negative", 2),
                                FakeAudioHardware::Device(9, "real", 2)});
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{"real", "Device real ", 2}}));
}

TEST_F(ModOutputsTest, ExistenceAndChannelCountsFollowTheListedIds) {
    // Asked before any search, when Reset() has left no list at all.
    EXPECT_FALSE(ModOutputs::OutputDeviceExists(""));
    FakeAudioHardware hardware(
        {FakeAudioHardware::Device(1, "hw:Card", 4), FakeAudioHardware::Device(2, "x", 1)});
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    const FoundOutputDevices found;

    EXPECT_TRUE(found.OutputDeviceExists("hw:Card"));
    EXPECT_EQ(found.OutputChannelCount("hw:Card"), 4);
    // IDs match exactly, including case. "x" is attached, but the search skipped it for having one
    // channel, so it is as absent as an unknown ID.
    for (const QString& absent : {QString(), QStringLiteral("hw:card"), QStringLiteral("x")}) {
        EXPECT_FALSE(found.OutputDeviceExists(absent)) << absent.toStdString();
        EXPECT_EQ(found.OutputChannelCount(absent), 0);
    }

    // Unplugged after the search: still listed under the ID it was found with, and the
    // empty text does not start to match it.
    hardware.source().devices.clear();
    EXPECT_TRUE(ModOutputs::OutputDeviceExists("hw:Card"));
    // A CAAudioDevice whose device is gone answers UniqueID() with an empty text, so comparing
    // with that live answer would wrongly match here.
    EXPECT_FALSE(ModOutputs::OutputDeviceExists(""));
}

TEST_F(ModOutputsTest, DevicesHandedOutStayValidAcrossASearch) {
    FakeAudioHardware hardware({FakeAudioHardware::Device(1, "A", 2)});
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    // This shared pointer keeps the device alive when the second search replaces the list.
    const std::shared_ptr<GenericAudioDevice> held = ModOutputs::GetOutputDevice(0);
    hardware.source().devices = {FakeAudioHardware::Device(2, "B", 2)};
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    // LocalisedName is a stored member, so it can still be read although device 1 is no longer
    // attached.
    EXPECT_EQ(held->LocalisedName, "Device A ");
    EXPECT_EQ(ModOutputs::GetOutputDevice(0)->UniqueID(), "B");
}

} // namespace

namespace {

TEST(ModOutputsMixer, MixerAndCrossfaderTakePartOnlyWhenTheEnvironmentMixesAndTheRackShowsThem) {
    EXPECT_FALSE(ModOutputs::UseInternalMixer()); // no rack window yet
    EXPECT_FALSE(ModOutputs::UseCrossfader());

    // The rack alone is not enough: ModAmbiro::Ambiro is still null, and that must read as no
    // mixing.
    testsupport::FakeRack rack;
    EXPECT_FALSE(ModOutputs::UseInternalMixer()) << "no environment yet";
    struct Case {
        bool mixing, mixerHidden, crossfaderHidden, useMixer, useCrossfader;
    };
    // The two hidden flags work independently: hiding the mixer leaves the crossfader in use, and
    // the other way round. Without mixing, neither takes part even though both are shown.
    const Case cases[] = {
        {true, false, false, true, true},
        {true, true, false, false, true},
        {true, false, true, true, false},
        {false, false, false, false, false}, // modes 2 and 4, whatever the rack shows
    };
    for (const Case& c : cases) {
        // Both branches need a common type, and unique_ptrs to the two modes do not convert into
        // each other, so the first is made a pointer to the base.
        ModAmbiro::Ambiro = c.mixing ? std::unique_ptr<AMB_Base>(std::make_unique<AMB_Mode1>(false))
                                     : std::make_unique<AMB_Mode2or4>(false);
        rack.Get<testsupport::FakeDevice>(RackControls::RackDeviceInternalMixers, 1).hidden = c.mixerHidden;
        rack.Get<testsupport::FakeDevice>(RackControls::RackDeviceCrossfaders, 1).hidden = c.crossfaderHidden;
        EXPECT_EQ(ModOutputs::UseInternalMixer(), c.useMixer);
        EXPECT_EQ(ModOutputs::UseCrossfader(), c.useCrossfader);
    }
    // Clears the global for later tests, and shows that the crossfader drops out again while the
    // rack still exists.
    ModAmbiro::Ambiro.reset();
    EXPECT_FALSE(ModOutputs::UseCrossfader());
}

} // namespace
