#pragma once
// For benchmarks: a deck's movie of a file on an audio device, opened as the song loader opens
// a track. Header only: the benchmarks that use it link the platform library, the tests'
// support library does not.
#include "media/DataRef.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "support/AudioFixtures.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

// The movie, keeping its pitch at other rates when asked; 0 (and a line on stderr) when the
// file does not open.
inline int32_t OpenDeckMovie(std::string_view device, const std::string& file, bool preservesPitch) {
    int32_t context = 0, movie = 0;
    platform::audio::AudioContextCreateForDevice(device, &context);
    platform::media::NewMovieProperties properties;
    properties.dataRef = platform::media::DataRef{};
    platform::media::DataRefFromURL(FileURL(file), &*properties.dataRef);
    properties.audioContext = context;
    properties.preservesPitch = preservesPitch;
    if (platform::media::NewMovieFromProperties(properties, &movie) != 0)
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
    platform::audio::AudioContextRelease(context);
    return movie;
}

} // namespace testsupport
