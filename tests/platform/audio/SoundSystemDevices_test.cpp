#include "platform/audio/SoundSystemDevices.h"

#include <gtest/gtest.h>

using namespace platform::audio;
using SoundSystemDevices::ListedDevice;

namespace {

ListedDevice Alsa(std::string name, int32_t index, bool isDefault = false) {
    return {"alsa", std::move(name), 2, 48000, index, isDefault};
}

// A laptop with its built-in card and a USB interface, as PortAudio lists them: hardware
// PCMs first, the plug-ins of the configuration after, ALSA's default among them.
std::vector<ListedDevice> Machine(int builtInCard, int usbCard) {
    const auto hw = [](const char* card, int number, int device) {
        return std::string(card) + " (hw:" + std::to_string(number) + "," + std::to_string(device) + ")";
    };
    return {
        Alsa(hw("HDA Intel PCH: ALC892 Analog", builtInCard, 0), 0),
        Alsa(hw("HDA Intel PCH: HDMI 0", builtInCard, 3), 1),
        Alsa(hw("USB Audio: - ", usbCard, 0), 2),
        Alsa("pipewire", 3),
        Alsa("pulse", 4),
        Alsa("default", 5, true),
        {"jack", "system", 8, 48000, 6, false},
    };
}

std::vector<std::string> UniqueIDs(const std::vector<AudioDevice>& devices) {
    std::vector<std::string> ids;
    for (const AudioDevice& device : devices)
        ids.push_back(device.uniqueID);
    return ids;
}

TEST(SoundSystemDevices, TheDefaultComesFirstThenPlugInsThenHardwareWithIDsThatFollowTheCards) {
    const auto before = SoundSystemDevices::Arrange(Machine(0, 1), {{0, "PCH"}, {1, "Device"}});
    const std::vector<std::string> expected{
        "alsa:default",
        "alsa:pipewire",
        "alsa:pulse",
        "jack:system",
        "alsa:hw:CARD=PCH,DEV=0",
        "alsa:hw:CARD=PCH,DEV=3",
        "alsa:hw:CARD=Device,DEV=0",
    };
    EXPECT_EQ(UniqueIDs(before), expected);
    EXPECT_EQ(before[0].backendIndex, 5);
    EXPECT_EQ(before[0].kind, DeviceKind::PortAudio);
    EXPECT_EQ(before[4].name, "HDA Intel PCH: ALC892 Analog (hw:0,0)") << "the name shown stays PortAudio's";

    // After a reboot the USB interface came up first: the cards swapped numbers.
    const auto after = SoundSystemDevices::Arrange(Machine(1, 0), {{1, "PCH"}, {0, "Device"}});
    EXPECT_EQ(UniqueIDs(after), expected);
}

TEST(SoundSystemDevices, UniqueIDsNeverCarryCardNumbersOrListPositions) {
    const SoundSystemDevices::CardIDs cards{{2, "Device_1"}};
    const struct {
        ListedDevice device;
        std::string uniqueID;
    } cases[] = {
        {Alsa("USB Audio: - (hw:2,1)", 0), "alsa:hw:CARD=Device_1,DEV=1"},
        {Alsa("USB Audio: - (plughw:2,0)", 0), "alsa:hw:CARD=Device_1,DEV=0"},
        {Alsa("USB Audio: - (hw:3,0)", 0), ""}, // its card left between the two looks
        {Alsa("dmix", 0), "alsa:dmix"},
        {Alsa("odd (name)", 0), "alsa:odd (name)"},
        {Alsa("odd (hw:x,0)", 0), "alsa:odd (hw:x,0)"},
        {{"jack", "system", 2, 48000, 0, false}, "jack:system"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundSystemDevices::UniqueID(c.device, cards), c.uniqueID) << c.device.name;
}

TEST(SoundSystemDevices, RepeatsAndDevicesOfVanishedCardsAreLeftOutAndOldIDsAreKept) {
    const auto devices =
        SoundSystemDevices::Arrange({Alsa("USB Audio: - (hw:1,0)", 0), Alsa("USB Audio: - (hw:2,0)", 1),
                                     Alsa("default", 2), Alsa("default", 3, true)},
                                    {{1, "Device"}});
    ASSERT_EQ(UniqueIDs(devices), (std::vector<std::string>{"alsa:default", "alsa:hw:CARD=Device,DEV=0"}));
    EXPECT_EQ(devices[0].backendIndex, 3) << "the system's default is the one kept";
    EXPECT_EQ(devices[0].oldUniqueID, "alsa:default #2");
    EXPECT_EQ(devices[1].oldUniqueID, "alsa:USB Audio: - (hw:1,0)");
}

TEST(SoundSystemDevices, OldIDsMatchWhateverCardNumberOrRepeatTheyWereStoredWith) {
    using SoundSystemDevices::OldUniqueIDKey;
    EXPECT_EQ(OldUniqueIDKey("alsa:USB Audio: - (hw:2,0)"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    EXPECT_EQ(OldUniqueIDKey("alsa:USB Audio: - (hw:2,0) #2"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    EXPECT_NE(OldUniqueIDKey("alsa:USB Audio: - (hw:1,1)"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    EXPECT_EQ(OldUniqueIDKey("alsa:default #3"), "alsa:default");
    EXPECT_EQ(OldUniqueIDKey("alsa:number #x"), "alsa:number #x");
}

} // namespace
