#pragma once
// Everything a movie needs of one container, decoded once and shared by every movie
// made from the same data: one entry per stream that becomes a track.
#include "media/ChannelLayout.h"
#include "media/PcmBuffer.h"

#include <cstdint>
#include <vector>

namespace platform::media {

struct DecodedStream {
    uint32_t mediaType = 0;  // 'soun', 'vide', ...
    bool enabled = true;     // the container's own enabled flag where it has one
    uint32_t formatCode = 0; // the sample description's data format: 'mp4a', 'alac', 'drms', ...
    int32_t timeScale = 0;   // media units per second; the sample rate for sound
    int64_t duration = 0;    // media units; frames for sound
    ChannelLayout layout;    // sound only
    PcmBuffer pcm;           // sound only; empty when the audio cannot be decoded (protected)
};

struct DecodedSource {
    std::vector<DecodedStream> streams;
};

} // namespace platform::media
