#pragma once
// Bass and treble of a movie's sound track: a low shelf and a high shelf put into the
// track's signal path as a track insert, made on the first setting other than flat and
// kept, flat or not, until the movie goes.
#include <cstdint>

namespace platform::media {

// Bass and treble from -256 (-12 dB) to 256 (+12 dB), 0 flat; values beyond are taken as
// the nearest end. The track is the movie's `soundTrackIndex`-th sound track (from 1).
// The track insert's statuses (kInvalidTrack, kTooManyVoices, ...). Main thread.
int32_t SetSoundTrackBassAndTreble(int32_t movie, int32_t soundTrackIndex, int16_t bass, int16_t treble);

} // namespace platform::media
