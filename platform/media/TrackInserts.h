#pragma once
// Track inserts (the EQ) and level metering of a movie's sound track. The track is the
// `soundTrackIndex`-th sound track of the movie (from 1); inserts and meters work on the
// track the movie plays, its first enabled sound track. Statuses as Status.h; safe from any thread.
#include "media/TrackInsert.h"

#include <cstdint>

namespace platform::media {

// Puts the insert into the track's signal path; its reset is called before this returns.
// kInvalidTrack when the movie has no such sound track, kTooManyVoices when the track holds
// MoviePlayer::kMaxInserts inserts already, kParamErr without a process callback.
int32_t RegisterTrackInsert(int32_t movie, int32_t soundTrackIndex, const TrackInsert& insert);
// Takes out the insert registered with that user data. When this returns none of its
// callbacks runs any more: its finalize has been called. kParamErr when there is no such insert.
int32_t RemoveTrackInsert(int32_t movie, int32_t soundTrackIndex, void* userData);

// Metering of the device mix of the movie ('dcly', the only kind): the levels of the track it plays.
inline constexpr uint32_t kMeteringTypeDeviceMix = 0x64636C79; // 'dcly'
int32_t SetMovieAudioVolumeMeteringEnabled(int32_t movie, uint32_t meteringType, bool enabled);
int32_t SetTrackAudioVolumeMeteringEnabled(int32_t movie, int32_t soundTrackIndex, bool enabled);
// Average (RMS, settling in about 300 ms) and peak levels in dB full scale of the track's first
// `channels` channels (a full-scale square wave reads 0 dB; silence -inf); *outChannels is the
// track's channel count. kMeteringNotEnabled while the track's metering is off.
int32_t GetTrackAudioVolumeLevels(int32_t movie, int32_t soundTrackIndex, int32_t channels, float* averageDB,
                                  float* peakDB, int32_t* outChannels);

} // namespace platform::media
