#pragma once
// Audio extraction: reads a movie's sound (its first enabled sound track) in blocks, in
// one of the formats of StreamFormat.h, optionally mixed down to one channel as the mean
// of the channels. Used by the analyses of a track load, not by playback.
#include "media/ChannelLayout.h"
#include "media/StreamFormat.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace platform::media {

// One output buffer: the caller's memory. On return byteSize holds the bytes written.
struct AudioBuffer {
    uint32_t channels = 1;
    uint32_t byteSize = 0;
    void* data = nullptr;
};

// A position in the extraction: value units of scale (units per second).
struct TimeRecord {
    int64_t value = 0;
    int32_t scale = 0;
};

// Set in *outFlags when the extraction has no more frames to give.
inline constexpr uint32_t kExtractionComplete = 1;

// Starts reading the movie from its start, in native float, one buffer per channel of
// its sound track. kNoSoundTrackInMovie when the movie has no enabled sound track.
int32_t MovieAudioExtractionBegin(int32_t movie, uint32_t flags, int32_t* outExtraction);
int32_t MovieAudioExtractionEnd(int32_t extraction);

int32_t GetMovieAudioExtractionDescription(int32_t extraction, StreamDescription* outDescription);
// The format of the following fills. The sample rate must be the track's; the channel
// count the track's, or 1 (mixdown), or any count from a mono track (copies);
// kUnsupportedStreamFormat otherwise. Resets the layout to one for that channel count.
int32_t SetMovieAudioExtractionDescription(int32_t extraction, const StreamDescription& description);
int32_t GetMovieAudioExtractionLayout(int32_t extraction, ChannelLayout* outLayout);
// kParamErr when the layout's channel count differs from the description's.
int32_t SetMovieAudioExtractionLayout(int32_t extraction, const ChannelLayout& layout);

// The position of the next fill, in frames at the track's sample rate.
int32_t GetMovieAudioExtractionTime(int32_t extraction, TimeRecord* outTime);
// Moves the next fill to `time` (rounded to the nearest frame; a time in frames is
// exact). A time past the end makes the next fill complete with no frames.
int32_t SetMovieAudioExtractionTime(int32_t extraction, const TimeRecord& time);

// The status of a fill stopped by its extraction's cancel flag.
inline constexpr int32_t kExtractionCancelled = -128;

// Makes every later fill stop within one block's decode once `*cancel` is set, with
// kExtractionCancelled and nothing delivered (frames already read stay read). `cancel` (null:
// none) must outlive the extraction's fills. A platform call of our own: a load cancelled
// while it analyses a long track would otherwise wait for the fill in progress.
int32_t SetMovieAudioExtractionCancel(int32_t extraction, const std::atomic<bool>* cancel);

// Reads up to *ioFrames frames (no more than the buffers hold) into one buffer per output
// channel; *ioFrames becomes the frames delivered. kExtractionComplete is set whenever
// the movie's end has been reached, and always when no frame was delivered, so a caller
// looping until completion always ends. A request for 0 frames is kParamErr.
int32_t MovieAudioExtractionFillBuffer(int32_t extraction, uint32_t* ioFrames, std::span<AudioBuffer> buffers,
                                       uint32_t* outFlags);

} // namespace platform::media
