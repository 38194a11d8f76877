#pragma once
// Playing movies: rate, preferred rate, volume of the movie and of its tracks, pitch, render
// quality, preroll, looping and the device channels a movie sounds on. A movie plays its first
// enabled sound track on the device of the audio context it was made with.
// Rates are 16.16 fixed point (65536 normal speed forwards, 0 stopped, negative backwards);
// volumes 8.8 fixed point (256 unity, negative muted); times in movie units. Every call
// returns a status (Status.h); a stale handle gives an error status. Safe from any thread.
#include "media/ChannelLayout.h"
#include "media/StreamFormat.h"

#include <cstdint>

namespace platform::media {

// The render-quality levels in use (higher values select the level below them).
inline constexpr uint32_t kRenderQualityMin = 0x00;
inline constexpr uint32_t kRenderQualityLow = 0x20;
inline constexpr uint32_t kRenderQualityMedium = 0x40;
inline constexpr uint32_t kRenderQualityHigh = 0x60;
inline constexpr uint32_t kRenderQualityMax = 0x7F;

// The fastest a movie plays, either way: 64 x normal speed (kParamErr beyond).
inline constexpr int32_t kMaxMovieRate = 64 * 65536;

// Sets the rate at once; the movie plays from its current time. When it reaches its end
// (its start, backwards) without looping it stops there: its rate becomes 0.
int32_t SetMovieRate(int32_t movie, int32_t rate);
int32_t GetMovieRate(int32_t movie, int32_t* outRate);
// The rate StartMovie sets; 65536 for a new movie.
int32_t SetMoviePreferredRate(int32_t movie, int32_t rate);
int32_t GetMoviePreferredRate(int32_t movie, int32_t* outRate);
int32_t StartMovie(int32_t movie); // rate := preferred rate
int32_t StopMovie(int32_t movie);  // rate := 0

int32_t SetMovieVolume(int32_t movie, int16_t volume);
int32_t GetMovieVolume(int32_t movie, int16_t* outVolume);
int32_t SetTrackVolume(int32_t track, int16_t volume);
int32_t GetTrackVolume(int32_t track, int16_t* outVolume);

// Pitch shift in cents (1200 = an octave up). Without preserved pitch the rate moves the
// pitch as well and the shift comes on top; with it only the shift moves the pitch.
int32_t SetMoviePitch(int32_t movie, float cents);
int32_t GetMoviePitch(int32_t movie, float* outCents);
// The quality of pitch-preserving and pitch-shifting playback (kRenderQuality*); changing it
// keeps the position. Plain rate changes are always the same cubic interpolation.
int32_t SetMovieRenderQuality(int32_t movie, uint32_t quality);
int32_t GetMovieRenderQuality(int32_t movie, uint32_t* outQuality);
// The render quality movies made from now on start with (kRenderQualityMedium until set). A
// program that knows the quality it will set makes its movies' stretchers once, where they
// are opened, and not again on the thread that sets it (building one takes a tenth of a second).
void SetStartRenderQuality(uint32_t quality);

// Gets the movie ready to play from `time` at `rate`, so that playback starts within one
// buffer when the rate is set. Moves the movie to `time`. kInvalidTime for a negative time.
int32_t PrerollMovie(int32_t movie, int64_t time, int32_t rate);

// A looping movie plays its timeline over and over, without a gap, either way.
int32_t SetMovieLooping(int32_t movie, bool looping);
int32_t GetMovieLooping(int32_t movie, bool* outLooping);

// The device's channels as the movie sounds on them: tag 0 and one description per device
// channel whose label says what the movie puts there: kChannelLabelMono (the track's channels
// mixed at half each, or its one channel), 1 left, 2 right (a mono track's one channel
// for either), 0 nothing. A new movie has left and right on the device's first two
// channels (mono on a one-channel device).
int32_t GetMovieDeviceChannelLayout(int32_t movie, ChannelLayout* outLayout);
// Takes the labels of a tag-0 layout, channel by channel; missing channels get none, extra
// descriptions are ignored. kParamErr for a layout given by a tag or a bitmap.
int32_t SetMovieDeviceChannelLayout(int32_t movie, const ChannelLayout& layout);

// The format the movie's track inserts process (its summary format): native float, one buffer
// per channel, at the device's sample rate, with the channels of the track the movie plays
// (0 channels without a sound track).
int32_t GetMovieSummaryStreamDescription(int32_t movie, StreamDescription* outDescription);

} // namespace platform::media
