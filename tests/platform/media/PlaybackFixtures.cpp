#include "PlaybackFixtures.h"

#include "MediaFixtures.h"
#include "audio/AudioContext.h"
#include "audio/DeviceOutputs.h"
#include "audio/DeviceRegistry.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace playbacktest {

namespace audio = platform::audio;
namespace media = platform::media;

std::filesystem::path ToneFile(const std::string& name, const std::vector<double>& frequencies,
                               double seconds, double amplitude) {
    const auto path = mediatest::TheFixtures().path(name);
    const int frames = int(seconds * kRate);
    const int channels = int(frequencies.size());
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = int16_t(
                std::lround(32767.0 * amplitude * std::sin(2 * M_PI * frequencies[size_t(c)] * i / kRate)));
    testsupport::WriteWav16(path, kRate, channels, samples);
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
    audio::AudioContextRelease(context);
}

Movie::~Movie() {
    if (id_ != 0)
        media::DisposeMovie(id_);
}

VirtualChannels::VirtualChannels(int32_t channels) {
    EXPECT_EQ(audio::DeviceRegistry::SetVirtualDeviceChannels(channels), 0);
}

VirtualChannels::~VirtualChannels() {
    audio::DeviceRegistry::SetVirtualDeviceChannels(2);
}

std::vector<std::vector<float>> Render(int32_t frames, int32_t channels) {
    return RenderInBuffers(frames, frames, channels);
}

std::vector<std::vector<float>> RenderInBuffers(int32_t frames, int32_t buffer, int32_t channels) {
    std::vector<std::vector<float>> out(static_cast<size_t>(channels),
                                        std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> planes(static_cast<size_t>(channels));
    for (int32_t done = 0; done < frames; done += buffer) {
        for (int32_t c = 0; c < channels; ++c)
            planes[size_t(c)] = out[size_t(c)].data() + done;
        audio::DeviceOutputs::RenderVirtualDevice(std::min(buffer, frames - done), channels, planes.data());
    }
    return out;
}

double Frequency(const std::vector<float>& signal, size_t from) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0 && signal[i] >= 0) {
            const double at = double(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings < 2 ? 0.0 : (crossings - 1) * kRate / (last - first);
}

double Rms(const std::vector<float>& signal, size_t from) {
    double sum = 0;
    for (size_t i = from; i < signal.size(); ++i)
        sum += double(signal[i]) * signal[i];
    return signal.size() > from ? std::sqrt(sum / double(signal.size() - from)) : 0.0;
}

double Seconds(int32_t movie) {
    int64_t time = 0;
    int32_t scale = 0;
    EXPECT_EQ(media::GetMovieTime(movie, &time), 0);
    EXPECT_EQ(media::GetMovieTimeScale(movie, &scale), 0);
    return double(time) / scale;
}

void SetLabels(int32_t movie, const std::vector<uint32_t>& labels) {
    media::ChannelLayout layout;
    for (const uint32_t label : labels)
        layout.descriptions.push_back({label, 0, {0, 0, 0}});
    ASSERT_EQ(media::SetMovieDeviceChannelLayout(movie, layout), 0);
}

} // namespace playbacktest
