#include "platform/audio/PortAudioSystem.h"

#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/SoundSystemDevices.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cstdlib>
#include <jack/jack.h>
#include <mutex>
#include <portaudio.h>
#include <string>

namespace platform::audio::PortAudioSystem {

namespace {

struct State {
    std::mutex lock;
    bool initialised = false;
    int openStreams = 0;
};

State& TheState() {
    static State state;
    return state;
}

// While PortAudio probes the device list, ALSA reports every plug-in it cannot open and JACK
// every failed connection when no server runs: a page of noise on the console for nothing.
// They reach the console only when the user asks for a trace (QUENDAL_TRACE).
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietJackMessage(const char*) {}

void QuietProbingMessages() {
    const char* trace = std::getenv("QUENDAL_TRACE");
    if (trace && *trace)
        return;
    snd_lib_error_set_handler(QuietAlsaError);
    jack_set_error_function(QuietJackMessage);
    jack_set_info_function(QuietJackMessage);
}

struct HostName {
    PaHostApiTypeId type;
    const char* name;
};
constexpr HostName kHosts[] = {
    {paALSA, "alsa"},
    {paJACK, "jack"},
};

const char* HostNameOf(PaHostApiTypeId type) {
    for (const auto& host : kHosts)
        if (host.type == type)
            return host.name;
    return nullptr;
}

// ALSA plug-ins that convert any channel count report PortAudio's ceiling (128) or more;
// such a device is a stereo output to the program, not 64 silent channels.
constexpr int kAnyChannelCount = 128;

int32_t ChannelsOf(const PaDeviceInfo& info) {
    if (info.maxOutputChannels >= kAnyChannelCount)
        return 2;
    return std::min(info.maxOutputChannels, DeviceRegistry::kMaxOutputChannels);
}

// The ids of the sound cards present, by card number.
SoundSystemDevices::CardIDs AlsaCardIDs() {
    SoundSystemDevices::CardIDs ids;
    snd_ctl_card_info_t* info = nullptr;
    if (snd_ctl_card_info_malloc(&info) < 0)
        return ids;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* control = nullptr;
        const std::string name = "hw:" + std::to_string(card);
        if (snd_ctl_open(&control, name.c_str(), 0) < 0)
            continue;
        if (snd_ctl_card_info(control, info) >= 0)
            ids[card] = snd_ctl_card_info_get_id(info);
        snd_ctl_close(control);
    }
    snd_ctl_card_info_free(info);
    return ids;
}

// The descriptions ALSA's name hints give its PCMs ("hint { description ... }" of a PCM in
// the configuration, the card and device names of a hardware PCM).
SoundSystemDevices::Descriptions AlsaDescriptions() {
    SoundSystemDevices::Descriptions descriptions;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return descriptions;
    for (void** hint = hints; *hint != nullptr; ++hint) {
        char* name = snd_device_name_get_hint(*hint, "NAME");
        char* description = snd_device_name_get_hint(*hint, "DESC");
        if (name && description)
            descriptions.emplace(name, SoundSystemDevices::ShortDescription(description));
        std::free(name);
        std::free(description);
    }
    snd_device_name_free_hint(hints);
    return descriptions;
}

// Whether the PCM's hint hides it ("hint { show off }"): ALSA's own list leaves it out, a
// helper PCM of the configuration, not a device to offer. PortAudio lists every PCM it can
// open. A hint given by a function of the configuration is evaluated on a copy.
bool HintHides(const char* pcmName) {
    snd_config_t* pcm = nullptr;
    const std::string key = std::string("pcm.") + pcmName;
    if (snd_config == nullptr || snd_config_search(snd_config, key.c_str(), &pcm) < 0)
        return false;
    snd_config_t* show = nullptr;
    if (snd_config_search(pcm, "hint.show", &show) < 0)
        return false;
    snd_config_t* value = nullptr;
    if (snd_config_copy(&value, show) < 0)
        return false;
    const bool hides =
        snd_config_evaluate(value, snd_config, nullptr, nullptr) >= 0 && snd_config_get_bool(value) == 0;
    snd_config_delete(value);
    return hides;
}

std::vector<SoundSystemDevices::ListedDevice> PortAudioOutputDevices() {
    std::vector<SoundSystemDevices::ListedDevice> listed;
    const PaDeviceIndex defaultIndex = Pa_GetDefaultOutputDevice();
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
        const char* hostName = host ? HostNameOf(host->type) : nullptr;
        if (!hostName || !info->name || info->maxOutputChannels < 1)
            continue;
        if (host->type == paALSA && HintHides(info->name))
            continue;
        SoundSystemDevices::ListedDevice device;
        device.host = hostName;
        device.name = info->name;
        device.outputChannels = ChannelsOf(*info);
        device.sampleRate = info->defaultSampleRate > 0 ? info->defaultSampleRate : 44100.0;
        device.backendIndex = i;
        device.isDefault = i == defaultIndex;
        listed.push_back(std::move(device));
    }
    return listed;
}

} // namespace

int32_t ScanOutputDevices(std::vector<AudioDevice>* out, int32_t* outDefaultIndex) {
    if (!out || !outDefaultIndex)
        return status::kParamErr;
    auto& state = TheState();
    std::lock_guard guard(state.lock);
    if (state.openStreams > 0)
        return status::kAudioDeviceBusy;
    out->clear();
    *outDefaultIndex = -1;
    if (state.initialised)
        Pa_Terminate();
    QuietProbingMessages();
    // A scan must never start a JACK server as a side effect.
    setenv("JACK_NO_START_SERVER", "1", 0);
    // ALSA rereads its configuration files only when asked; PortAudio lists the plug-ins of
    // the configuration ALSA holds, so a changed ~/.asoundrc needs this to show.
    snd_config_update();
    state.initialised = Pa_Initialize() == paNoError;
    if (!state.initialised)
        return status::kNoErr;
    const std::vector<SoundSystemDevices::ListedDevice> listed = PortAudioOutputDevices();
    *out = SoundSystemDevices::Arrange(listed, AlsaCardIDs(), AlsaDescriptions());
    const auto isDefault = [&](const AudioDevice& device) {
        return std::any_of(listed.begin(), listed.end(), [&](const SoundSystemDevices::ListedDevice& l) {
            return l.isDefault && l.backendIndex == device.backendIndex;
        });
    };
    if (const auto it = std::find_if(out->begin(), out->end(), isDefault); it != out->end())
        *outDefaultIndex = int32_t(it - out->begin());
    return status::kNoErr;
}

void StreamOpened() {
    auto& state = TheState();
    std::lock_guard guard(state.lock);
    ++state.openStreams;
}

void StreamClosed() {
    auto& state = TheState();
    std::lock_guard guard(state.lock);
    --state.openStreams;
}

} // namespace platform::audio::PortAudioSystem
