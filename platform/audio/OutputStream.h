#pragma once
// A device's stream: the sound system's side of an open device. It calls its mixer's
// render from its own audio thread between start and stop. One class per kind of device
// (null, virtual, PortAudio), so tests and other sound systems slot in beside them.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/DeviceMixer.h"

#include <cstdint>
#include <memory>

namespace platform::audio {

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Status 0, or kAudioDeviceFailed when the sound system refuses.
    virtual int32_t start() = 0;
    // Returns once the audio thread no longer renders. Safe to call twice.
    virtual void stop() = 0;
};

// The stream for `device` feeding from `mixer` (which must outlive it), not yet started.
int32_t OpenOutputStream(const AudioDevice& device, DeviceMixer& mixer, std::unique_ptr<OutputStream>* out);

} // namespace platform::audio
