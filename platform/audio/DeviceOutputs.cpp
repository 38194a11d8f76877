#include "platform/audio/DeviceOutputs.h"

#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/OutputStream.h"
#include "platform/audio/Status.h"
#include "tasks/NormalShare.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::audio {

OpenDevice::OpenDevice(int32_t deviceID, std::unique_ptr<DeviceMixer> mixer)
    : deviceID_(deviceID), mixer_(std::move(mixer)) {}

OpenDevice::~OpenDevice() {
    stopStream();
}

int32_t OpenDevice::startStream(std::unique_ptr<OutputStream> stream) {
    stream_ = std::move(stream);
    return stream_->start();
}

void OpenDevice::stopStream() {
    if (stream_)
        stream_->stop();
}

namespace DeviceOutputs {

namespace {

struct Outputs {
    std::mutex lock;
    std::map<int32_t, std::weak_ptr<OpenDevice>> open;
};

Outputs& TheOutputs() {
    static Outputs outputs;
    return outputs;
}

std::shared_ptr<OpenDevice> FindOpen(Outputs& outputs, int32_t deviceID) {
    const auto it = outputs.open.find(deviceID);
    return it == outputs.open.end() ? nullptr : it->second.lock();
}

} // namespace

int32_t Acquire(int32_t deviceID, std::shared_ptr<OpenDevice>* out) {
    AudioDevice device;
    if (const int32_t err = DeviceRegistry::FindDeviceByID(deviceID, &device))
        return err;
    auto& outputs = TheOutputs();
    std::lock_guard guard(outputs.lock);
    if (auto open = FindOpen(outputs, deviceID)) {
        *out = std::move(open);
        return status::kNoErr;
    }
    auto open = std::make_shared<OpenDevice>(
        deviceID, std::make_unique<DeviceMixer>(device.outputChannels, device.sampleRate));
    // The stream's thread must not inherit the share of a weighted task that opened a movie, nor
    // what opening the device starts: a sound server's ALSA plug-in starts its threads, and a
    // pipe PCM its command, there. At a load's share they fall behind on a busy machine, and the
    // device with them.
    int32_t started = status::kNoErr;
    tasks::RunAtNormalShare([&] {
        std::unique_ptr<OutputStream> stream;
        started = OpenOutputStream(device, open->mixer(), &stream);
        if (started == status::kNoErr)
            started = open->startStream(std::move(stream));
    });
    if (started != status::kNoErr)
        return started;
    outputs.open[deviceID] = open;
    *out = std::move(open);
    return status::kNoErr;
}

void RenderVirtualDevice(int32_t frames, int32_t channels, float* const* out) {
    AudioDevice device;
    DeviceRegistry::FindDevice(DeviceRegistry::kVirtualDeviceUniqueID, &device);
    std::shared_ptr<OpenDevice> open;
    {
        auto& outputs = TheOutputs();
        std::lock_guard guard(outputs.lock);
        open = FindOpen(outputs, device.id);
    }
    const int32_t rendered = open ? std::min(channels, open->mixer().channels()) : 0;
    for (int32_t c = rendered; c < channels; ++c)
        std::fill(out[c], out[c] + frames, 0.0f);
    if (rendered == 0)
        return;
    if (rendered == open->mixer().channels()) {
        open->mixer().render(out, frames);
        return;
    }
    // Fewer planes than the device has: render all of them, hand back the first ones.
    std::vector<std::vector<float>> planes(size_t(open->mixer().channels()),
                                           std::vector<float>(size_t(frames)));
    std::vector<float*> pointers;
    for (auto& plane : planes)
        pointers.push_back(plane.data());
    open->mixer().render(pointers.data(), frames);
    for (int32_t c = 0; c < rendered; ++c)
        std::copy(planes[size_t(c)].begin(), planes[size_t(c)].end(), out[c]);
}

namespace {

// The open null device's stream, or nullptr; the caller holds the outputs' lock.
NullOutputStream* OpenNullStream(std::shared_ptr<OpenDevice>& holder) {
    for (auto& [id, weak] : TheOutputs().open)
        if ((holder = weak.lock()))
            if (auto* stream = dynamic_cast<NullOutputStream*>(holder->stream()))
                return stream;
    return nullptr;
}

} // namespace

NullDeviceStatistics NullDeviceStats() {
    std::lock_guard guard(TheOutputs().lock);
    std::shared_ptr<OpenDevice> holder;
    const NullOutputStream* stream = OpenNullStream(holder);
    return stream ? stream->statistics() : NullDeviceStatistics{};
}

void RestartNullDeviceLongest() {
    std::lock_guard guard(TheOutputs().lock);
    std::shared_ptr<OpenDevice> holder;
    if (NullOutputStream* stream = OpenNullStream(holder))
        stream->restartLongest();
}

void StopAllStreams() {
    auto& outputs = TheOutputs();
    std::lock_guard guard(outputs.lock);
    for (auto& [id, weak] : outputs.open)
        if (const auto open = weak.lock())
            open->stopStream();
}

} // namespace DeviceOutputs

} // namespace platform::audio
