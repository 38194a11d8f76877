#pragma once
// Everything a movie needs of one container, opened once and shared by every movie made
// from the same data: one entry per stream that becomes a track.
#include "media/ChannelLayout.h"
#include "media/SoundSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

struct TrackStream {
    uint32_t mediaType = 0;  // 'soun', 'vide', ...
    bool enabled = true;     // the container's own enabled flag where it has one
    uint32_t formatCode = 0; // the sample description's data format: 'mp4a', 'alac', 'drms', ...
    int32_t timeScale = 0;   // media units per second; the sample rate for sound
    int64_t duration = 0;    // media units; frames for sound
    ChannelLayout layout;    // sound only: the channels `sound` delivers, else the container's
    // Sound only; null when the audio cannot be decoded (protected).
    std::shared_ptr<const SoundSource> sound;
};

struct TrackSource {
    std::vector<TrackStream> streams;
};

} // namespace platform::media
