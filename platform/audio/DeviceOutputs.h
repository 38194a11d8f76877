#pragma once
// The open devices of the process: one stream and one mixer per device, shared by every
// movie that plays on it. A device opens when its first user acquires it and closes (its
// stream stopped first) when the last user lets go.
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/NullOutputStream.h"

#include <cstdint>
#include <memory>

namespace platform::audio {

class OutputStream;

class OpenDevice {
public:
    OpenDevice(int32_t deviceID, std::unique_ptr<DeviceMixer> mixer);
    ~OpenDevice(); // stops the stream before the mixer goes
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    int32_t deviceID() const { return deviceID_; }
    DeviceMixer& mixer() { return *mixer_; }

    int32_t startStream(std::unique_ptr<OutputStream> stream);
    void stopStream();
    OutputStream* stream() { return stream_.get(); }

private:
    int32_t deviceID_;
    std::unique_ptr<DeviceMixer> mixer_;
    std::unique_ptr<OutputStream> stream_;
};

namespace DeviceOutputs {

// The open device with that registry ID, opened and started when nobody holds it yet;
// kUnknownAudioDevice or kAudioDeviceFailed (and *out untouched) otherwise. Any thread.
int32_t Acquire(int32_t deviceID, std::shared_ptr<OpenDevice>* out);

// Renders the virtual device: `frames` frames into `channels` planes (planes past the
// device's channel count are zeroed). Silence while no movie is bound to it. The caller's
// thread is the device's audio thread for the call; one caller at a time.
void RenderVirtualDevice(int32_t frames, int32_t channels, float* const* out);

// The null device's counters while it is open; zeros otherwise.
NullDeviceStatistics NullDeviceStats();
// Its longest render and wake-up delay start again from 0, while it is open.
void RestartNullDeviceLongest();

// Stops every open stream (their audio threads end); the devices stay open but silent.
// For shutdown, before the movies and their inserts are released.
void StopAllStreams();

} // namespace DeviceOutputs

} // namespace platform::audio
