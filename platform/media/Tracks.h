#pragma once
// A movie's tracks and their media. Track indexes count from 1. Durations of tracks are
// in movie units; durations of media in media units (frames for sound).
#include "media/ChannelLayout.h"
#include "media/EditList.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::media {

// Search flags of GetMovieIndTrackType.
inline constexpr uint32_t kMovieTrackMediaType = 1;      // `type` is a media type: 'soun', 'vide'
inline constexpr uint32_t kMovieTrackCharacteristic = 2; // `type` is a characteristic: 'ears', 'eyes'
inline constexpr uint32_t kMovieTrackEnabledOnly = 4;    // count enabled tracks only

int32_t GetMovieTrackCount(int32_t movie, int32_t* outCount);
// The track at `index`; *outTrack is 0 when there is none.
int32_t GetMovieIndTrack(int32_t movie, int32_t index, int32_t* outTrack);
// The index-th track of the media type or characteristic `type`; *outTrack is 0 (status
// 0) when the movie has no such track, and 0 with kParamErr when `flags` names neither
// kind of search.
int32_t GetMovieIndTrackType(int32_t movie, int32_t index, uint32_t type, uint32_t flags, int32_t* outTrack);
// Removes the track (and its media) from its movie.
int32_t DisposeMovieTrack(int32_t track);

// The movie the track belongs to.
int32_t GetTrackMovie(int32_t track, int32_t* outMovie);
int32_t GetTrackMedia(int32_t track, int32_t* outMedia);
int32_t GetTrackEnabled(int32_t track, bool* outEnabled);
int32_t GetTrackDuration(int32_t track, int64_t* outDuration);
int32_t GetTrackChannelLayout(int32_t track, ChannelLayout* outLayout);

int32_t GetMediaType(int32_t media, uint32_t* outType);
int32_t GetMediaTimeScale(int32_t media, int32_t* outScale);
int32_t GetMediaDuration(int32_t media, int64_t* outDuration);
// The data format of sample description `index` (each media has one, index 1): 'mp4a',
// 'alac', 'drms' for a protected track, ...; kParamErr for any other index.
int32_t GetMediaSampleDescriptionFormat(int32_t media, int32_t index, uint32_t* outFormat);

// What the playback engine and the audio extraction read of a movie: the timeline of
// its first enabled sound track, which they may keep and read without any lock.
struct MovieSound {
    std::shared_ptr<const EditList> edits; // frames at sampleRate
    int32_t sampleRate = 0;                // frames per second
    int32_t channels = 0;
    ChannelLayout layout;
};
// kNoSoundTrackInMovie when the movie has no enabled sound track.
int32_t GetMovieSound(int32_t movie, MovieSound* outSound);

// Has readers of that sound that wait (extraction) decode it on their own threads while the
// returned hold lives (SoundSource::holdLanes): a load's analyses read the track at their
// own priority and in parallel, in memory bounded whatever its length. `cancel` must
// outlive the hold. Null when there is nothing to hold (no sound, or a sound already in
// memory).
std::shared_ptr<void> HoldMovieSoundLanes(int32_t movie, const std::atomic<bool>& cancel);

} // namespace platform::media
