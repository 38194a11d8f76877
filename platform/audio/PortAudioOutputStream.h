#pragma once
// A PortAudio device's stream: all of the device's channels, 32-bit float, interleaved;
// PortAudio's callback thread renders the mixer.
#include "platform/audio/OutputStream.h"

struct PaStreamCallbackTimeInfo;
typedef void PaStream;

namespace platform::audio {

class PortAudioOutputStream final : public OutputStream {
public:
    // The stream of device.backendIndex at the device's sample rate; *outStatus is
    // kAudioDeviceFailed (and the object unusable) when PortAudio refuses.
    PortAudioOutputStream(const AudioDevice& device, DeviceMixer& mixer, int32_t* outStatus);
    ~PortAudioOutputStream() override;

    int32_t start() override;
    void stop() override;

private:
    static int Callback(const void* input, void* output, unsigned long frames,
                        const PaStreamCallbackTimeInfo* time, unsigned long flags, void* user);

    DeviceMixer& mixer_;
    PaStream* stream_ = nullptr;
    bool priorityAsked_ = false; // by the callback thread of the running stream
};

} // namespace platform::audio
