#pragma once
// The sound system's output devices as the program lists them: what PortAudio reports, put
// in the order a person expects, given unique IDs that survive a reboot or a re-plug, and
// shown by the descriptions ALSA gives its PCMs.
#include "platform/audio/AudioDevice.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio::SoundSystemDevices {

// An output device as PortAudio lists it.
struct ListedDevice {
    std::string host; // "alsa" or "jack"
    std::string name; // PortAudio's name: "<card>: <device> (hw:<card number>,<device number>)"
                      // for an ALSA hardware PCM, the PCM's own name for an ALSA plug-in
    int32_t outputChannels = 0;
    double sampleRate = 44100; // frames per second
    int32_t backendIndex = -1;
    bool isDefault = false; // the sound system's default output
};

// ALSA card number -> the card's id ("PCH", "Device", "Device_1"): the id follows the card
// wherever the kernel numbers it.
using CardIDs = std::map<int, std::string>;

// ALSA PCM name ("default", "hw:CARD=PCH,DEV=0") -> its description as a device list shows
// it (ShortDescription).
using Descriptions = std::map<std::string, std::string, std::less<>>;

// What a device list shows of the description ALSA's name hints give a PCM (DESC): its first
// line ("HDA Intel PCH, ALC892 Analog" of "HDA Intel PCH, ALC892 Analog\nFront speakers"),
// without surrounding blanks; the further lines tell the PCM's kind, alike for many.
std::string ShortDescription(std::string_view hintDescription);

// The device's unique ID: "alsa:hw:CARD=<id>,DEV=<n>" for a hardware PCM, "alsa:<name>"
// for a plug-in (default, pipewire, pulse, dmix ...), "jack:<name>" for JACK. Empty when
// the hardware PCM's card is not (or no longer) in `cards`.
std::string UniqueID(const ListedDevice& device, const CardIDs& cards);

// The devices in the order they are offered: the sound system's default first, then the
// other plug-in and JACK devices, then the raw hardware PCMs, each group in PortAudio's
// order. A device whose unique ID is empty or already listed is left out. Each device also
// carries the unique ID the program stored for it before the IDs were stable. An ALSA device
// is shown by its PCM's description where `descriptions` has one, with the PCM's name in
// brackets where another device shows the same; else by PortAudio's name.
std::vector<AudioDevice> Arrange(const std::vector<ListedDevice>& listed, const CardIDs& cards,
                                 const Descriptions& descriptions = {});

// The key under which an earlier unique ID matches a device's `oldUniqueID`: the " #2"
// repeat suffix dropped and the card number of a hardware PCM left out, since both may
// have changed since it was stored.
std::string OldUniqueIDKey(std::string_view oldUniqueID);

} // namespace platform::audio::SoundSystemDevices
