#pragma once
// What a movie says of itself: its volume, its first sound track's volume, its device.
#include "audio/ModQuicktimeExtensions.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"

#include <QString>
#include <cstdint>
#include <string>

namespace moviereadback {

inline int16_t MovieVolume(int32_t movie) {
    int16_t volume = -1;
    platform::media::GetMovieVolume(movie, &volume);
    return volume;
}

inline int16_t TrackVolume(int32_t movie) {
    int16_t volume = -1;
    platform::media::GetTrackVolume(
        ModQuicktimeExtensions::QTGetMovieIndTrackType(movie, 1, platform::FourCC("soun"), 1), &volume);
    return volume;
}

inline QString DeviceOf(int32_t movie) {
    std::string device;
    platform::media::GetMovieAudioDevice(movie, &device);
    return QString::fromStdString(device);
}

} // namespace moviereadback
