#pragma once
// A movie's sound track, as the song loader uses it: the movie's first enabled track with
// the audio characteristic. Movies are movie-layer handles (media/Movies.h).
#include <cstdint>

namespace Ambiro {

// The sound track's handle; 0 when the movie has none (or is not a movie).
int32_t SoundTrackOf(int32_t movie);

// Disposes every track of the movie but its sound track.
void ReduceMovieToOneSoundTrack(int32_t movie);

// Gives the movie the time scale of its sound track's media (the sample rate), so that
// movie times count frames; does nothing when there is no sound track.
void SetMovieTimeScaleToMediaTimeScale(int32_t movie);

// The sound track's duration in seconds; 0 when there is none.
double GetDurationOfFirstSoundTrack(int32_t movie);

// True when the sound track's first sample description has the data format 'drms' (a
// protected track); false when there is no sound track or description.
bool FirstSoundTrackIsAProtectedAAC(int32_t movie);

} // namespace Ambiro
