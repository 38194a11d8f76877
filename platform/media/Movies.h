#pragma once
// Movies: a movie is made from a data reference (decoded once, shared by every movie of
// the same data) or blank, and is bound to an audio context when it is made.
// Handles are ids (0 = none); every call returns a status (0 = success, Status.h) and a
// stale handle gives an error status. All calls are safe from any thread.
// Times are in movie units (the movie's time scale, units per second) unless named otherwise.
#include "media/DataRef.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::media {

inline constexpr int32_t kDefaultMovieTimeScale = 600;

struct NewMovieProperties {
    std::optional<DataRef> dataRef; // none: a blank movie without tracks
    bool active = true;
    bool dontInteractWithUser = true;
    bool allowMediaOptimization = false;
    bool preservesPitch = false; // rate changes keep the pitch (time-stretch instead of resample)
    int32_t audioContext = 0;    // 0: the default device
    // Set (by a loader being cancelled): the open of the data stops within a read of it and
    // fails with kIOErr. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

// Makes a movie, written to *outMovie; *outMovie is untouched on failure. A movie from
// data starts with the time scale of its first sound track (else kDefaultMovieTimeScale).
// kInvalidAudioContext for a stale context, the data reference's errors (FfmpegDecoder.h).
int32_t NewMovieFromProperties(const NewMovieProperties& properties, int32_t* outMovie);

// Disposes the movie with its tracks and media; their handles turn stale at once.
int32_t DisposeMovie(int32_t movie);

int32_t GetMovieTimeScale(int32_t movie, int32_t* outScale);
// Changes the units the movie's times are given in; the audio stays as it is.
int32_t SetMovieTimeScale(int32_t movie, int32_t scale);
int32_t GetMovieDuration(int32_t movie, int64_t* outDuration);
int32_t GetMovieTime(int32_t movie, int64_t* outTime);
int32_t SetMovieTimeValue(int32_t movie, int64_t time);
int32_t GetMovieActive(int32_t movie, bool* outActive);
int32_t GetMoviePreservesPitch(int32_t movie, bool* outPreservesPitch);
// The unique ID of the device the movie's audio context is bound to.
int32_t GetMovieAudioDevice(int32_t movie, std::string* outDeviceUniqueID);

} // namespace platform::media
