#pragma once
// Edits of a movie's timeline, as the stutter loop builds its movie: copy a stretch of
// one movie into another and insert empty time. Times are in each movie's own units.
#include <cstdint>

namespace platform::media {

// Inserts [sourceIn, sourceIn + sourceDuration) of `source`'s sound tracks into
// `destination` at destinationIn: the n-th sound track of the source goes into the n-th
// sound track of the destination, which is made (sharing the source's audio) when the
// destination lacks it. The stretch is cut at the end of the source; an insertion past
// the end of a destination track is preceded by silence. The audio is shared, not copied:
// later edits of the source do not change the destination.
// kInvalidTime for negative times, kMediaTypesDontMatch when the tracks differ in rate or
// channel count (then nothing changes).
int32_t InsertMovieSegment(int32_t source, int32_t destination, int64_t sourceIn, int64_t sourceDuration,
                           int64_t destinationIn);

// Inserts `duration` of silence at destinationIn into every track of the movie; a movie
// without tracks stays as it is.
int32_t InsertEmptyMovieSegment(int32_t movie, int64_t destinationIn, int64_t duration);

} // namespace platform::media
