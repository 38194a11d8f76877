/*
 * Writes tone or pattern files into a temporary folder, makes movies of them on the virtual device
 * and renders that device into one buffer per channel. The makers of movies all end in NewMovie,
 * which binds the movie to the device and records its handle for the destructor. The channel count
 * is set through static registry calls, so it is shared by the whole process, and objects with
 * different counts must not overlap.
 */
#include "audio/VirtualDeviceMovies.h"

#include "media/DataRef.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

namespace audio = platform::audio;
namespace media = platform::media;

VirtualDeviceMovies::VirtualDeviceMovies(int32_t channels) : channels_(channels) {
    EXPECT_EQ(audio::DeviceRegistry::SetVirtualDeviceChannels(channels), 0);
}

VirtualDeviceMovies::~VirtualDeviceMovies() {
    // Movies go before the channel count changes, so none of them is left on the device at that
    // point. The count then becomes 2, whatever it was before this object.
    for (int32_t movie : movies_)
        media::DisposeMovie(movie);
    audio::DeviceRegistry::SetVirtualDeviceChannels(2);
}

int32_t VirtualDeviceMovies::PlayingMovie(const std::vector<double>& frequencies, double amplitude) {
    const int32_t movie = StoppedMovie(frequencies, kSeconds, false, amplitude);
    EXPECT_EQ(media::StartMovie(movie), 0);
    return movie;
}

int32_t VirtualDeviceMovies::StoppedMovie(const std::vector<double>& frequencies, double seconds,
                                          bool preservesPitch, double amplitude) {
    // movies_ grows by one with each movie and never shrinks, so its size gives every file a name
    // of its own, even after a movie has been disposed of elsewhere.
    const auto file = folder_.path() / ("tone" + std::to_string(movies_.size()) + ".wav");
    testsupport::WriteToneWav(file, kRate, frequencies, seconds, amplitude);
    media::NewMovieProperties properties;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &properties.dataRef.emplace()), 0);
    properties.preservesPitch = preservesPitch;
    return NewMovie(properties);
}

int32_t VirtualDeviceMovies::PatternMovie(int frames) {
    const auto file = folder_.path() / ("pattern" + std::to_string(movies_.size()) + ".wav");
    testsupport::WriteWav16(file, kRate, 1, testsupport::TestSignal(frames, 1, kRate));
    media::NewMovieProperties properties;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &properties.dataRef.emplace()), 0);
    return NewMovie(properties);
}

int32_t VirtualDeviceMovies::BlankMovie() {
    return NewMovie(media::NewMovieProperties{});
}

// Takes the properties by value, so the context is set in this function's own copy and callers
// need not release anything.
int32_t VirtualDeviceMovies::NewMovie(media::NewMovieProperties properties) {
    EXPECT_EQ(audio::AudioContextCreateForDevice(audio::DeviceRegistry::kVirtualDeviceUniqueID,
                                                 &properties.audioContext),
              0);
    int32_t movie = 0;
    EXPECT_EQ(media::NewMovieFromProperties(properties, &movie), 0);
    // Released only after the movie has been made, because the properties carry the context into
    // that call.
    audio::AudioContextRelease(properties.audioContext);
    movies_.push_back(movie);
    return movie;
}

std::vector<std::vector<float>> VirtualDeviceMovies::Render(int32_t frames) const {
    std::vector<std::vector<float>> out(size_t(channels_), std::vector<float>(static_cast<size_t>(frames)));
    // The pointers refer to the buffers inside out, which must not be resized between here and the
    // render.
    std::vector<float*> planes;
    for (std::vector<float>& plane : out)
        planes.push_back(plane.data());
    audio::DeviceOutputs::RenderVirtualDevice(frames, channels_, planes.data());
    return out;
}
