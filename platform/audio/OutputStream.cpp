/*
 * Picks the stream class by the device's kind and hands over an unstarted stream. The null and
 * PortAudio streams render the mixer once started; the virtual one merely accepts start and stop.
 * An unlisted kind yields kUnknownAudioDevice.
 */
#include "platform/audio/OutputStream.h"

#include "platform/audio/NullOutputStream.h"
#include "platform/audio/PortAudioOutputStream.h"
#include "platform/audio/Status.h"

namespace platform::audio {

namespace {

// The virtual device has no thread of its own: tests render it (DeviceOutputs.h).
class VirtualOutputStream final : public OutputStream {
public:
    int32_t start() override { return status::kNoErr; }
    void stop() override {}
};

} // namespace

int32_t OpenOutputStream(const AudioDevice& device, DeviceMixer& mixer, std::unique_ptr<OutputStream>* out) {
    switch (device.kind) {
    case DeviceKind::Null:
        *out = std::make_unique<NullOutputStream>(mixer);
        return status::kNoErr;
    case DeviceKind::Virtual:
        *out = std::make_unique<VirtualOutputStream>();
        return status::kNoErr;
    case DeviceKind::PortAudio: {
        int32_t err = status::kNoErr;
        auto stream = std::make_unique<PortAudioOutputStream>(device, mixer, &err);
        // On failure *out keeps its old value and the local pointer destroys the unusable stream.
        if (err == status::kNoErr)
            *out = std::move(stream);
        return err;
    }
    }
    return status::kUnknownAudioDevice;
}

} // namespace platform::audio
