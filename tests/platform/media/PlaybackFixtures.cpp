/*
 * Writes test audio, opens it as movies on the virtual device, and pulls that device's output into
 * memory for measuring. Scoped objects undo what they set up: a movie id and the device's channel
 * count. The count is set on the device registry, not on a movie, so a VirtualChannels must be
 * constructed before the Movie that is to use it.
 */
#include "PlaybackFixtures.h"

#include "MediaFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <cmath>
#include <gtest/gtest.h>

namespace playbacktest {

namespace audio = platform::audio;
namespace media = platform::media;

std::filesystem::path ToneFile(const std::string& name, const std::vector<double>& frequencies,
                               double seconds, double amplitude) {
    const auto path = mediatest::TheFixtures().path(name);
    testsupport::WriteToneWav(path, kRate, frequencies, seconds, amplitude);
    return path;
}

std::filesystem::path PatternFile(const std::string& name, int frames, int channels) {
    const auto path = mediatest::TheFixtures().path(name);
    testsupport::WriteWav16(path, kRate, channels, testsupport::TestSignal(frames, channels, kRate));
    return path;
}

Movie::Movie(const std::filesystem::path& file, bool preservesPitch) {
    int32_t context = 0;
    EXPECT_EQ(audio::AudioContextCreateForDevice(audio::DeviceRegistry::kVirtualDeviceUniqueID, &context), 0);
    EXPECT_EQ(mediatest::OpenFromURL(file, &id_, preservesPitch, context), 0) << file;
    // EXPECT does not return, so this runs after a failed open too; the destructor then goes by
    // id_ alone.
    audio::AudioContextRelease(context);
}

Movie::~Movie() {
    // 0 means nothing to dispose: a default-constructed or moved-from object.
    if (id_ != 0)
        media::DisposeMovie(id_);
}

VirtualChannels::VirtualChannels(int32_t channels) {
    EXPECT_EQ(audio::DeviceRegistry::SetVirtualDeviceChannels(channels), 0);
}

VirtualChannels::~VirtualChannels() {
    // Goes back to stereo, not to the count found on entry, so an inner scope's end also undoes an
    // outer one.
    audio::DeviceRegistry::SetVirtualDeviceChannels(2);
}

std::vector<std::vector<float>> Render(int32_t frames, int32_t channels) {
    return RenderInBuffers(frames, frames, channels);
}

std::vector<std::vector<float>> RenderInBuffers(int32_t frames, int32_t buffer, int32_t channels) {
    std::vector<std::vector<float>> out(static_cast<size_t>(channels),
                                        std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> planes(static_cast<size_t>(channels));
    // The last buffer may be short: 1000 frames in buffers of 256 render 256, 256, 256 and 232.
    // The buffer size must be positive when there are frames to render, or the loop never ends.
    for (int32_t done = 0; done < frames; done += buffer) {
        for (int32_t c = 0; c < channels; ++c)
            planes[size_t(c)] = out[size_t(c)].data() + done;
        audio::DeviceOutputs::RenderVirtualDevice(std::min(buffer, frames - done), channels, planes.data());
    }
    return out;
}

double Frequency(const std::vector<float>& signal, size_t from) {
    return testsupport::ToneFrequency(signal, kRate, from);
}

double Seconds(int32_t movie) {
    int64_t time = 0;
    int32_t scale = 0;
    EXPECT_EQ(media::GetMovieTime(movie, &time), 0);
    EXPECT_EQ(media::GetMovieTimeScale(movie, &scale), 0);
    // The cast comes before the division to keep the fraction: 300 units at scale 600 give 0.5.
    return double(time) / scale;
}

void SetLabels(int32_t movie, const std::vector<uint32_t>& labels) {
    media::ChannelLayout layout;
    for (const uint32_t label : labels)
        layout.descriptions.push_back({label, 0, {0, 0, 0}});
    ASSERT_EQ(media::SetMovieDeviceChannelLayout(movie, layout), 0);
}

} // namespace playbacktest
