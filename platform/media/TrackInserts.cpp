/*
 * Gives outside callers, by movie id and sound track index, control over the inserts and level
 * meters of a movie. Each call goes through WithSoundTrack, which looks up movie and track and
 * learns whether that track is the one being played, then passes on to the movie's player. Inserts
 * live in the player, while the metering switch is stored on the track and copied to the player
 * for the played track.
 */
#include "media/TrackInserts.h"

#include "media/MediaRegistry.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::media {

namespace {

// Runs `use`(movie, track, playsIt) for the movie's soundTrackIndex-th sound track under
// the registry's lock; kInvalidMovie or kInvalidTrack when either is missing.
template <typename Use>
int32_t WithSoundTrack(int32_t movie, int32_t soundTrackIndex, Use use) {
    return ChangeObject(&MediaRegistry::movies, movie, status::kInvalidMovie,
                        [&](Movie& m, MediaRegistry& r) {
                            // Disabled sound tracks count here but not in the comparison below.
                            // With the first sound track disabled and the second enabled, index 1
                            // finds a track that is not played and index 2 the played one.
                            const int32_t trackID = r.soundTrackID(m, soundTrackIndex, false);
                            const auto track = r.tracks.find(trackID);
                            if (!track)
                                return status::kInvalidTrack;
                            return use(m, *track, trackID == r.soundTrackID(m, 1, true));
                        });
}

} // namespace

int32_t RegisterTrackInsert(int32_t movie, int32_t soundTrackIndex, const TrackInsert& insert) {
    return WithSoundTrack(movie, soundTrackIndex,
                          [&](Movie& m, Track&, bool) { return m.player->addInsert(insert); });
}

int32_t RemoveTrackInsert(int32_t movie, int32_t soundTrackIndex, void* userData) {
    return WithSoundTrack(movie, soundTrackIndex, [&](Movie& m, Track&, bool) {
        return m.player->removeInsert(userData) ? status::kNoErr : status::kParamErr;
    });
}

int32_t SetMovieAudioVolumeMeteringEnabled(int32_t movie, uint32_t meteringType, bool enabled) {
    if (meteringType != kMeteringTypeDeviceMix)
        return status::kParamErr;
    return SetTrackAudioVolumeMeteringEnabled(movie, 1, enabled);
}

int32_t SetTrackAudioVolumeMeteringEnabled(int32_t movie, int32_t soundTrackIndex, bool enabled) {
    return WithSoundTrack(movie, soundTrackIndex, [&](Movie& m, Track& t, bool plays) {
        // The track keeps the switch even when it is not played, and the level query tests this
        // flag rather than the player.
        t.metering = enabled;
        if (plays)
            m.player->setMetering(enabled);
        return status::kNoErr;
    });
}

int32_t GetTrackAudioVolumeLevels(int32_t movie, int32_t soundTrackIndex, int32_t channels, float* averageDB,
                                  float* peakDB, int32_t* outChannels) {
    // With channels 0 the arrays may be null, so a caller can ask for the channel count alone.
    if (channels < 0 || (channels > 0 && (!averageDB || !peakDB)) || !outChannels)
        return status::kParamErr;
    return WithSoundTrack(movie, soundTrackIndex, [&](Movie& m, Track& t, bool plays) {
        if (!t.metering)
            return status::kMeteringNotEnabled;
        *outChannels = t.media->channels;
        // Channels the track does not play (all of them for a track that is not played) are silent.
        const int32_t metered =
            plays ? std::min({channels, t.media->channels, MoviePlayer::kMaxChannels}) : 0;
        m.player->levels(averageDB, peakDB, metered);
        // Asking for 4 channels of a played mono track meters entry 0 and sets entries 1 to 3 to
        // minus infinity.
        for (int32_t c = metered; c < channels; ++c)
            averageDB[c] = peakDB[c] = -std::numeric_limits<float>::infinity();
        return status::kNoErr;
    });
}

} // namespace platform::media
