/*
 * Picks out a movie's sound track, answers questions about it and trims the movie down to it. The
 * other functions look the track up through SoundTrackOf on each call, so they share one rule for
 * which track is meant and nothing is cached here.
 */
#include "Ambiro/MovieUtilities/MovieSoundTrack.h"

#include "fourcc/FourCC.h"
#include "media/Movies.h"
#include "media/Tracks.h"

namespace Ambiro {

using namespace platform::media;

int32_t SoundTrackOf(int32_t movie) {
    int32_t track = 0;
    if (GetMovieIndTrackType(movie, 1, platform::FourCC("ears"),
                             kMovieTrackCharacteristic | kMovieTrackEnabledOnly, &track) != 0)
        return 0;
    return track;
}

void ReduceMovieToOneSoundTrack(int32_t movie) {
    // Looked up before the loop, which compares each track with it. Without a sound track it is 0,
    // and every track the loop finds is disposed.
    const int32_t sound = SoundTrackOf(movie);
    int32_t count = 0;
    if (GetMovieTrackCount(movie, &count) != 0)
        return;
    // From the last index down, so that disposing a track moves none still to be visited.
    for (int32_t index = count; index >= 1; --index) {
        int32_t track = 0;
        if (GetMovieIndTrack(movie, index, &track) == 0 && track != 0 && track != sound)
            DisposeMovieTrack(track);
    }
}

void SetMovieTimeScaleToMediaTimeScale(int32_t movie) {
    int32_t media = 0;
    int32_t scale = 0;
    if (GetTrackMedia(SoundTrackOf(movie), &media) == 0 && GetMediaTimeScale(media, &scale) == 0)
        SetMovieTimeScale(movie, scale);
}

double GetDurationOfFirstSoundTrack(int32_t movie) {
    int64_t duration = 0;
    int32_t scale = 0;
    if (GetTrackDuration(SoundTrackOf(movie), &duration) != 0 || GetMovieTimeScale(movie, &scale) != 0 ||
        scale <= 0)
        return 0.0;
    // A track's duration counts in the movie's time scale, not the media's: 441,000 units at a
    // scale of 44,100 are 10 seconds.
    return double(duration) / double(scale);
}

bool FirstSoundTrackIsAProtectedAAC(int32_t movie) {
    int32_t media = 0;
    uint32_t format = 0;
    return GetTrackMedia(SoundTrackOf(movie), &media) == 0 &&
           GetMediaSampleDescriptionFormat(media, 1, &format) == 0 && format == platform::FourCC("drms");
}

} // namespace Ambiro
