#pragma once
// Audio contexts: what binds a movie to an output device when the movie is made.
// A context handle is the caller's reference; a movie made with it holds its own, so
// releasing the handle after making the movie is what callers do.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::audio {

class AudioContext {
public:
    AudioContext(int32_t deviceID, std::string deviceUniqueID)
        : deviceID_(deviceID), deviceUniqueID_(std::move(deviceUniqueID)) {}

    int32_t deviceID() const { return deviceID_; }
    const std::string& deviceUniqueID() const { return deviceUniqueID_; }

private:
    int32_t deviceID_;
    std::string deviceUniqueID_;
};

// A new context on the device with that unique ID, written to *outContext;
// kUnknownAudioDevice (and *outContext untouched) when the registry has no such device.
int32_t AudioContextCreateForDevice(std::string_view deviceUniqueID, int32_t* outContext);

// Gives the handle back; kInvalidAudioContext when it names no context.
int32_t AudioContextRelease(int32_t context);

// The context behind a handle, or null when the handle is stale or 0.
std::shared_ptr<const AudioContext> FindAudioContext(int32_t context);

// A context on the current default device, for movies made without one.
std::shared_ptr<const AudioContext> DefaultDeviceContext();

} // namespace platform::audio
