/*
 * Feeds a PortAudio output stream from a mixer: the constructor opens it, start and stop control
 * it, and Callback renders straight into PortAudio's buffer. Each opened stream is counted in
 * PortAudioSystem, which refuses to rescan devices while the count is above 0. A null stream_
 * marks a failed opening.
 */
#include "platform/audio/PortAudioOutputStream.h"

#include "platform/audio/PortAudioSystem.h"
#include "platform/audio/RealTimePriority.h"
#include "platform/audio/Status.h"

#include <portaudio.h>

namespace platform::audio {

namespace {

// Frames per callback: short enough for a DJ's cue, long enough for ALSA's plug-ins.
constexpr unsigned long kFramesPerBuffer = 256;

} // namespace

PortAudioOutputStream::PortAudioOutputStream(const AudioDevice& device, DeviceMixer& mixer,
                                             int32_t* outStatus)
    : mixer_(mixer) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device.backendIndex);
    PaStreamParameters output{};
    output.device = device.backendIndex;
    output.channelCount = mixer.channels();
    output.sampleFormat = paFloat32;
    output.suggestedLatency = info ? info->defaultLowOutputLatency : 0.02;
    const PaError err = info ? Pa_OpenStream(&stream_, nullptr, &output, mixer.sampleRate(), kFramesPerBuffer,
                                             paClipOff | paDitherOff, &PortAudioOutputStream::Callback, this)
                             : paInvalidDevice;
    if (err != paNoError) {
        stream_ = nullptr;
        *outStatus = status::kAudioDeviceFailed;
        return;
    }
    // Counted only after a successful opening, to match the destructor, which returns early for a
    // null stream_.
    PortAudioSystem::StreamOpened();
    *outStatus = status::kNoErr;
}

PortAudioOutputStream::~PortAudioOutputStream() {
    if (!stream_)
        return;
    // Stops first, so no callback uses this object while it goes away. The count falls only after
    // closing, because a scan may then terminate PortAudio.
    stop();
    Pa_CloseStream(stream_);
    PortAudioSystem::StreamClosed();
}

int32_t PortAudioOutputStream::start() {
    if (!stream_)
        return status::kAudioDeviceFailed;
    // Only 1 means active; error codes are negative and fall through to the start attempt.
    if (Pa_IsStreamActive(stream_) == 1)
        return status::kNoErr;
    // Reset before the start, while no callback is running to read the flag.
    priorityAsked_ = false; // a new callback thread
    return Pa_StartStream(stream_) == paNoError ? status::kNoErr : status::kAudioDeviceFailed;
}

void PortAudioOutputStream::stop() {
    // Pa_StopStream returns after the last callback has finished.
    if (stream_ && Pa_IsStreamStopped(stream_) == 0)
        Pa_StopStream(stream_);
}

int PortAudioOutputStream::Callback(const void*, void* output, unsigned long frames,
                                    const PaStreamCallbackTimeInfo*, unsigned long, void* user) {
    auto* self = static_cast<PortAudioOutputStream*>(user);
    if (!self->priorityAsked_) { // PortAudio's ALSA thread starts at the program's own priority
        self->priorityAsked_ = true;
        AskForRealTimePriority();
    }
    self->mixer_.renderInterleaved(static_cast<float*>(output), int32_t(frames));
    return paContinue;
}

} // namespace platform::audio
