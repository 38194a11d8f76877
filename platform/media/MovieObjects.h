#pragma once
// The objects behind movie, track and media handles. They are reached only under the
// media registry's lock (MediaRegistry.h); what readers outside the lock keep (media
// descriptions, edit lists, audio contexts) is immutable and held by shared_ptr.
#include "media/ChannelLayout.h"
#include "media/EditList.h"
#include "media/MoviePlayer.h"
#include "platform/audio/AudioContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

struct Media {
    uint32_t mediaType = 0;  // 'soun', 'vide', ...
    uint32_t formatCode = 0; // data format of the first (only) sample description
    int32_t timeScale = 0;   // media units per second; the sample rate for sound
    int64_t duration = 0;    // media units
    ChannelLayout layout;    // sound only
    int32_t channels = 0;    // sound only
};

struct Track {
    int32_t movieID = 0;
    int32_t mediaID = 0;
    bool enabled = true;
    int16_t volume = 256; // 8.8 fixed point: 256 is unity
    bool metering = false;
    std::shared_ptr<const Media> media;
    std::shared_ptr<const EditList> edits; // in media units: frames for sound
};

struct Movie {
    int32_t timeScale = 600;       // movie units per second
    int32_t preferredRate = 65536; // 16.16 fixed point: the rate StartMovie sets
    int16_t volume = 256;          // 8.8 fixed point: 256 is unity; negative: muted
    bool active = true;
    bool preservesPitch = false; // rate changes keep the pitch
    std::shared_ptr<const audio::AudioContext> context;
    std::vector<int32_t> trackIDs; // in track index order (index 1 first)
    // Plays the first enabled sound track on the context's device; its position is the
    // movie's time.
    std::shared_ptr<MoviePlayer> player;
};

} // namespace platform::media
