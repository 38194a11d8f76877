#include "audio/PortAudioSystem.h"

#include "audio/DeviceRegistry.h"
#include "audio/Status.h"

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <map>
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

// ALSA reports every plug-in it cannot open on stderr while PortAudio probes the device
// list; on a machine without a sound card that is a page of noise for nothing.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct HostPrefix {
    PaHostApiTypeId type;
    const char* prefix;
};
constexpr HostPrefix kHosts[] = {
    {paALSA, "alsa:"},
    {paJACK, "jack:"},
};

const char* PrefixOf(PaHostApiTypeId type) {
    for (const auto& host : kHosts)
        if (host.type == type)
            return host.prefix;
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
    snd_lib_error_set_handler(QuietAlsaError);
    // A scan must never start a JACK server as a side effect.
    setenv("JACK_NO_START_SERVER", "1", 0);
    state.initialised = Pa_Initialize() == paNoError;
    if (!state.initialised)
        return status::kNoErr;
    const PaDeviceIndex defaultIndex = Pa_GetDefaultOutputDevice();
    std::map<std::string, int> seen;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
        const char* prefix = host ? PrefixOf(host->type) : nullptr;
        if (!prefix || info->maxOutputChannels < 1)
            continue;
        AudioDevice device;
        device.uniqueID = std::string(prefix) + info->name;
        if (const int count = ++seen[device.uniqueID]; count > 1)
            device.uniqueID += " #" + std::to_string(count);
        device.name = info->name;
        device.outputChannels = ChannelsOf(*info);
        device.kind = DeviceKind::PortAudio;
        device.sampleRate = info->defaultSampleRate > 0 ? info->defaultSampleRate : 44100.0;
        device.backendIndex = i;
        if (i == defaultIndex)
            *outDefaultIndex = int32_t(out->size());
        out->push_back(std::move(device));
    }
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
