/*
 * Resolves a movie's track ids through the tables and passes what it finds to the movie's player.
 * None of these methods takes the lock, so the caller must hold it while they run.
 */
#include "media/MediaRegistry.h"

#include "fourcc/FourCC.h"

namespace platform::media {

std::vector<std::shared_ptr<Track>> MediaRegistry::tracksOf(const Movie& movie) const {
    std::vector<std::shared_ptr<Track>> result;
    result.reserve(movie.trackIDs.size());
    for (const int32_t id : movie.trackIDs)
        if (auto track = tracks.find(id))
            result.push_back(std::move(track));
    return result;
}

// Stale ids do not count. With sound tracks 7, 9 and 12, and 9 disabled, index 2 gives 12 when
// enabledOnly is set and 9 otherwise.
int32_t MediaRegistry::soundTrackID(const Movie& movie, int32_t index, bool enabledOnly) const {
    int32_t seen = 0;
    for (const int32_t id : movie.trackIDs) {
        const auto track = tracks.find(id);
        if (!track || track->media->mediaType != FourCC("soun") || (enabledOnly && !track->enabled))
            continue;
        if (++seen == index)
            return id;
    }
    return 0;
}

void MediaRegistry::syncPlayer(const Movie& movie) const {
    if (!movie.player)
        return;
    const auto track = tracks.find(soundTrackID(movie, 1, true));
    if (!track) {
        movie.player->setSound(nullptr, 0, 0);
        return;
    }
    movie.player->setSound(track->edits, track->media->channels, track->media->timeScale);
    // Volume 128 becomes gain 0.5; a negative volume stays negative here.
    movie.player->setGains(movie.volume / 256.0f, track->volume / 256.0f);
    movie.player->setMetering(track->metering);
}

MediaRegistry& TheMediaRegistry() {
    static MediaRegistry registry;
    return registry;
}

} // namespace platform::media
