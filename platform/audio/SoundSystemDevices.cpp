/*
 * Turns the sound system's raw device list into the one offered to the user. Arrange drives the
 * work: it builds the old IDs while the list is still in its given order, sorts the devices by
 * rank, drops those without a unique ID of their own, and has Describe set the shown names last.
 * UniqueID and OldUniqueIDKey both take a hardware name apart with HardwarePCMOf, the first to
 * replace the card number by the card's id, the second to blank it. Nothing is kept between calls.
 */
#include "platform/audio/SoundSystemDevices.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

namespace platform::audio::SoundSystemDevices {

namespace {

// Where PortAudio names an ALSA hardware PCM: "... (hw:1,0)", or "(plughw:1,0)" when
// PA_ALSA_PLUGHW is set.
struct HardwarePCM {
    size_t suffixAt = 0; // where " (hw:" starts in the name
    int card = -1;
    int device = -1;
};

// The number must fill the whole text: "1" gives 1, while "", "1x" and a value too large for an
// int give nothing.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<HardwarePCM> HardwarePCMOf(std::string_view name) {
    if (!name.ends_with(')'))
        return std::nullopt;
    // The last " (" is the one that counts, since a card's own name may hold brackets too. The
    // name is known to end in ")", so the length below cannot wrap: it leaves out the three
    // characters of " (" and ")".
    const size_t open = name.rfind(" (");
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view inner = name.substr(open + 2, name.size() - open - 3);
    // Both spellings parse to the same card and device, so a plughw name gets the same unique ID
    // as the hw one.
    if (inner.starts_with("plug"))
        inner.remove_prefix(4);
    if (!inner.starts_with("hw:"))
        return std::nullopt;
    inner.remove_prefix(3);
    const size_t comma = inner.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto card = ParseNumber(inner.substr(0, comma));
    const auto device = ParseNumber(inner.substr(comma + 1));
    if (!card || !device)
        return std::nullopt;
    return HardwarePCM{open, *card, *device};
}

bool IsHardware(const ListedDevice& device) {
    return device.host == "alsa" && HardwarePCMOf(device.name).has_value();
}

// The ALSA PCM a unique ID names ("default", "hw:CARD=PCH,DEV=0"); empty for JACK.
std::string_view AlsaPCMOf(std::string_view uniqueID) {
    constexpr std::string_view prefix = "alsa:";
    return uniqueID.starts_with(prefix) ? uniqueID.substr(prefix.size()) : std::string_view();
}

// Gives the devices ALSA describes their descriptions as names; where two devices would
// show the same text, each described one adds its PCM's name.
void Describe(std::vector<AudioDevice>& devices, const Descriptions& descriptions) {
    std::vector<bool> described(devices.size(), false);
    for (size_t i = 0; i < devices.size(); ++i) {
        const std::string_view pcm = AlsaPCMOf(devices[i].uniqueID);
        const auto found = pcm.empty() ? descriptions.end() : descriptions.find(pcm);
        if (found == descriptions.end() || found->second.empty())
            continue;
        devices[i].name = found->second;
        described[i] = true;
    }
    // Counted once all descriptions are in place and before any PCM name is added, so two
    // described devices with equal names both see a count of 2 and both are extended.
    std::map<std::string, int> shown;
    for (const AudioDevice& device : devices)
        ++shown[device.name];
    for (size_t i = 0; i < devices.size(); ++i)
        if (described[i] && shown[devices[i].name] > 1)
            devices[i].name += " (" + std::string(AlsaPCMOf(devices[i].uniqueID)) + ")";
}

} // namespace

std::string UniqueID(const ListedDevice& device, const CardIDs& cards) {
    const std::string prefix = device.host + ":";
    if (device.host != "alsa")
        return prefix + device.name;
    const auto pcm = HardwarePCMOf(device.name);
    if (!pcm)
        return prefix + device.name;
    // With card 1 known as PCH, "... (hw:1,0)" becomes "alsa:hw:CARD=PCH,DEV=0".
    const auto card = cards.find(pcm->card);
    if (card == cards.end() || card->second.empty())
        return {};
    return prefix + "hw:CARD=" + card->second + ",DEV=" + std::to_string(pcm->device);
}

std::string ShortDescription(std::string_view hintDescription) {
    const std::string_view line = hintDescription.substr(0, hintDescription.find('\n'));
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return std::string(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
}

std::vector<AudioDevice> Arrange(const std::vector<ListedDevice>& listed, const CardIDs& cards,
                                 const Descriptions& descriptions) {
    // Earlier versions numbered a repeated name in PortAudio's order.
    std::map<std::string, int> repeats;
    // Parallel to listed, and built for devices that are dropped below too: skipping one would
    // shift the numbers of later repeats.
    std::vector<std::string> oldIDs;
    for (const ListedDevice& device : listed) {
        std::string oldID = device.host + ":" + device.name;
        if (const int count = ++repeats[oldID]; count > 1)
            oldID += " #" + std::to_string(count);
        oldIDs.push_back(std::move(oldID));
    }
    // The default is tested first, so a hardware PCM that is the default still leads the list.
    auto rank = [](const ListedDevice& device) { return device.isDefault ? 0 : IsHardware(device) ? 2 : 1; };
    std::vector<size_t> order(listed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so devices of equal rank keep their given order: hw:0,0, the default and a JACK
    // device, listed in that order, come out as 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rank(listed[a]) < rank(listed[b]); });

    std::vector<AudioDevice> devices;
    std::set<std::string> seen;
    for (const size_t i : order) {
        const ListedDevice& device = listed[i];
        AudioDevice out;
        out.uniqueID = UniqueID(device, cards);
        // Of several devices with one ID the first in sorted order stays, so the default wins over
        // its duplicates.
        if (out.uniqueID.empty() || !seen.insert(out.uniqueID).second)
            continue;
        out.name = device.name;
        out.outputChannels = device.outputChannels;
        out.kind = DeviceKind::PortAudio;
        out.sampleRate = device.sampleRate;
        out.backendIndex = device.backendIndex;
        out.oldUniqueID = oldIDs[i];
        devices.push_back(std::move(out));
    }
    Describe(devices, descriptions);
    return devices;
}

std::string OldUniqueIDKey(std::string_view oldUniqueID) {
    std::string key(oldUniqueID);
    // The suffix has to go first, because HardwarePCMOf accepts only a name that ends in a
    // bracket. "alsa:Card: Out (hw:1,0) #2" loses " #2" here and then becomes "alsa:Card: Out
    // (hw:,0)".
    if (const size_t hash = key.rfind(" #");
        hash != std::string::npos && ParseNumber(std::string_view(key).substr(hash + 2)))
        key.erase(hash);
    if (const auto pcm = HardwarePCMOf(key))
        key = key.substr(0, pcm->suffixAt) + " (hw:," + std::to_string(pcm->device) + ")";
    return key;
}

} // namespace platform::audio::SoundSystemDevices
