/*
 * Builds movies on the virtual audio device and measures what that device plays. ToneMovie writes
 * a WAV of tones and opens it through NewMovie, Render pulls the device's output into one buffer
 * per channel, and Amplitude measures a single frequency in such a buffer.
 */
#include "EqFixtures.h"

#include "media/DataRef.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>

namespace eqtest {

namespace media = platform::media;
namespace audio = platform::audio;

namespace {

int32_t NewMovie(std::optional<media::DataRef> ref) {
    int32_t context = 0, movie = 0;
    EXPECT_EQ(audio::AudioContextCreateForDevice(audio::DeviceRegistry::kVirtualDeviceUniqueID, &context), 0);
    media::NewMovieProperties properties;
    properties.dataRef = std::move(ref);
    properties.audioContext = context;
    EXPECT_EQ(media::NewMovieFromProperties(properties, &movie), 0);
    // Released only after the movie has been made from the context, so callers have just the movie
    // to dispose.
    audio::AudioContextRelease(context);
    return movie;
}

} // namespace

ToneMovie::ToneMovie(const std::vector<double>& frequencies, double seconds, double amplitude) {
    const auto file = dir_.path() / "tone.wav";
    testsupport::WriteToneWav(file, kRate, frequencies, seconds, amplitude);
    media::DataRef ref;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &ref), 0);
    movie_ = NewMovie(ref);
}

ToneMovie::~ToneMovie() {
    media::DisposeMovie(movie_);
}

int32_t BlankMovie() {
    return NewMovie(std::nullopt);
}

std::vector<std::vector<float>> Render(int32_t frames) {
    std::vector<std::vector<float>> out(2, std::vector<float>(size_t(frames)));
    // The last buffer is cut to what is left: 1000 frames are rendered as 512, then 488.
    for (int32_t done = 0; done < frames; done += 512) {
        float* planes[] = {out[0].data() + done, out[1].data() + done};
        audio::DeviceOutputs::RenderVirtualDevice(std::min(512, frames - done), 2, planes);
    }
    return out;
}

double Amplitude(const std::vector<float>& samples, double hz, size_t from) {
    // A partial cycle would leak into the result. With 10000 samples left at 1000 Hz, 226.76
    // cycles become 226, or 9967 samples. At least one whole cycle must fit.
    const double cycles = std::floor(double(samples.size() - from) * hz / kRate);
    const auto count = size_t(std::lround(cycles * kRate / hz));
    std::complex<double> sum;
    for (size_t i = from; i < from + count; ++i)
        sum += double(samples[i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(i) / kRate);
    // A sine of amplitude A sums to a magnitude of A * count / 2, hence the factor 2.
    return 2.0 * std::abs(sum) / double(count);
}

} // namespace eqtest
