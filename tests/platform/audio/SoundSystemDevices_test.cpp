/*
 * Checks how the raw device list of the sound system becomes the list the program shows. Hand-made
 * lists go through Arrange together with a map from card number to card ID and, in one test,
 * ALSA's descriptions; no sound hardware is touched. The results must hold three things apart: a
 * unique ID that survives renumbered cards, the old form of that ID for matching stored values,
 * and the name shown. The smaller functions behind these are also tested directly.
 */
#include "platform/audio/SoundSystemDevices.h"

#include <gtest/gtest.h>

using namespace platform::audio;
using SoundSystemDevices::ListedDevice;

namespace {

// The index is the device's place in the backend's own list. Arrange reorders devices but must
// carry this number along, since it comes back as backendIndex.
ListedDevice Alsa(std::string name, int32_t index, bool isDefault = false) {
    return {"alsa", std::move(name), 2, 48000, index, isDefault};
}

// A laptop with its built-in card and a USB interface, as PortAudio lists them: hardware
// PCMs first, the plug-ins of the configuration after, ALSA's default among them.
std::vector<ListedDevice> Machine(int builtInCard, int usbCard) {
    // Builds names in PortAudio's form: card 0 and device 3 give "HDA Intel PCH: HDMI 0 (hw:0,3)".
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

// Keeps the order of the devices, so one comparison checks both the IDs and the arrangement.
std::vector<std::string> UniqueIDs(const std::vector<AudioDevice>& devices) {
    std::vector<std::string> ids;
    for (const AudioDevice& device : devices)
        ids.push_back(device.uniqueID);
    return ids;
}

TEST(SoundSystemDevices, TheDefaultComesFirstThenPlugInsThenHardwareWithIDsThatFollowTheCards) {
    // The default moves from index 5 to the front. The other plug-ins and the JACK device keep
    // their listed order, and so do the hardware PCMs behind them.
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
    // The built-in card is now hw:1, but the map names card 1 "PCH", so "hw:1,0" still becomes
    // "alsa:hw:CARD=PCH,DEV=0".
    EXPECT_EQ(UniqueIDs(after), expected);
}

TEST(SoundSystemDevices, UniqueIDsNeverCarryCardNumbersOrListPositions) {
    // Only card 2 is known. A name ending in hw or plughw with numbers has its card looked up
    // here, and card 3 is missing, so its ID is empty. Other endings, such as "(hw:x,0)", are no
    // card reference and stay in the ID as they are.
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
    // Four devices become two: card 2 is not in the map, so its device goes, and the two named
    // "default" share one unique ID, so only the one flagged as default stays, with index 3.
    ASSERT_EQ(UniqueIDs(devices), (std::vector<std::string>{"alsa:default", "alsa:hw:CARD=Device,DEV=0"}));
    EXPECT_EQ(devices[0].backendIndex, 3) << "the system's default is the one kept";
    // The old form numbers repeats in listed order, and the one kept was the second "default". The
    // suffix stays although the first is gone, because that is how a stored ID would name it.
    EXPECT_EQ(devices[0].oldUniqueID, "alsa:default #2");
    EXPECT_EQ(devices[1].oldUniqueID, "alsa:USB Audio: - (hw:1,0)");
}

TEST(SoundSystemDevices, DevicesAreShownByALSAsDescriptionsWithTheNameWhereTwoAreAlike) {
    // As ALSA's name hints describe the machine's PCMs (aplay -L), the user's own plug-ins
    // included.
    const SoundSystemDevices::Descriptions descriptions{
        {"default", "Default"},      {"pipewire", "PipeWire Sound Server"},
        {"pulse", "Sound Server"},   {"qcue", "Cue"},
        {"qmaster", "Sound Server"}, {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog"},
        {"hw:CARD=PCH,DEV=3", ""},   {"sysdefault:CARD=PCH", "HDA Intel PCH, ALC892 Analog"},
    };
    std::vector<ListedDevice> listed = Machine(0, 1);
    // Inserted at position 3, right after the hardware PCMs, so these three come before pipewire
    // and pulse in the expected order too.
    listed.insert(listed.begin() + 3, {Alsa("qcue", 7), Alsa("qmaster", 8), Alsa("sysdefault", 9)});
    // "Sound Server" describes both pulse and qmaster, so each gets its PCM name in brackets. The
    // analog output's text also appears twice among the hints, but the second belongs to
    // "sysdefault:CARD=PCH", which is no listed device, so nothing is added there.
    const auto devices = SoundSystemDevices::Arrange(listed, {{0, "PCH"}, {1, "Device"}}, descriptions);
    const struct {
        std::string uniqueID;
        std::string shown;
    } expected[] = {
        {"alsa:default", "Default"},
        {"alsa:qcue", "Cue"},
        {"alsa:qmaster", "Sound Server (qmaster)"},
        {"alsa:sysdefault", "sysdefault"}, // no hint of its own: its hints name a card
        {"alsa:pipewire", "PipeWire Sound Server"},
        {"alsa:pulse", "Sound Server (pulse)"},
        {"jack:system", "system"},
        {"alsa:hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog"},
        {"alsa:hw:CARD=PCH,DEV=3", "HDA Intel PCH: HDMI 0 (hw:0,3)"}, // an empty description
        {"alsa:hw:CARD=Device,DEV=0", "USB Audio: -  (hw:1,0)"},
    };
    // Stops the test on a different count, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(devices.size(), std::size(expected));
    for (size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].uniqueID, expected[i].uniqueID);
        EXPECT_EQ(devices[i].name, expected[i].shown) << devices[i].uniqueID;
    }
    // The IDs do not follow the descriptions: what was stored before still names the device.
    EXPECT_EQ(devices[0].oldUniqueID, "alsa:default");
    // Index 7 is the analog output, shown by its description. Its old ID is still built from
    // PortAudio's name, card number included.
    EXPECT_EQ(devices[7].oldUniqueID, "alsa:HDA Intel PCH: ALC892 Analog (hw:0,0)");
}

TEST(SoundSystemDevices, TheShortDescriptionIsTheHintsFirstLine) {
    using SoundSystemDevices::ShortDescription;
    EXPECT_EQ(
        ShortDescription("HDA Intel PCH, ALC892 Analog\nDirect hardware device without any conversions"),
        "HDA Intel PCH, ALC892 Analog");
    // Spaces and tabs are trimmed at both ends, and the carriage return of a "\r\n" line end goes
    // as well.
    EXPECT_EQ(ShortDescription("  Cue \t"), "Cue");
    // An empty first line gives an empty description; the second line does not take its place.
    EXPECT_EQ(ShortDescription("\nSecond line only"), "");
    EXPECT_EQ(ShortDescription(""), "");
    EXPECT_EQ(ShortDescription("Default\r\n"), "Default");
}

TEST(SoundSystemDevices, OldIDsMatchWhateverCardNumberOrRepeatTheyWereStoredWith) {
    using SoundSystemDevices::OldUniqueIDKey;
    // The key leaves out the card number and a "#2" style repeat suffix, so IDs stored under
    // another numbering compare equal.
    EXPECT_EQ(OldUniqueIDKey("alsa:USB Audio: - (hw:2,0)"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    EXPECT_EQ(OldUniqueIDKey("alsa:USB Audio: - (hw:2,0) #2"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    // The device number stays in the key, because devices 0 and 1 of one card are different
    // outputs.
    EXPECT_NE(OldUniqueIDKey("alsa:USB Audio: - (hw:1,1)"), OldUniqueIDKey("alsa:USB Audio: - (hw:1,0)"));
    EXPECT_EQ(OldUniqueIDKey("alsa:default #3"), "alsa:default");
    // Only digits after the "#" make a repeat suffix; "#x" is part of the name.
    EXPECT_EQ(OldUniqueIDKey("alsa:number #x"), "alsa:number #x");
}

} // namespace
