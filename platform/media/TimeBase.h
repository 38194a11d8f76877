#pragma once
// Movie clocks and their callbacks. A movie's clock (its time base) is named by the movie's
// handle. Callbacks are found due on the audio threads, queued without lock, and called only
// on the thread that calls MoviesTask (the main thread), never inside another callback.
// Every call returns a status (Status.h); safe from any thread.
#include "media/MoviePlayer.h"

#include <cstdint>
#include <functional>

namespace platform::media {

// The movie's clock: the movie's own handle.
int32_t GetMovieTimeBase(int32_t movie, int32_t* outTimeBase);

// Slaves the movie's clock to another movie's clock (0: its own again): the movie then plays
// at its own rate times the master's, and keeps to the master's time (it starts where the
// master is, and is put back when it drifts by more than 10 ms). kParamErr for a circle.
int32_t SetMovieMasterTimeBase(int32_t movie, int32_t masterTimeBase);

using CallBackProc = std::function<void(int32_t callBack, int64_t refCon)>;

// A callback of `type` on the clock: kCallBackAtTime or kCallBackAtExtremes; kParamErr for any
// other type, kTooManyVoices when the clock has MoviePlayer::kMaxCallbacks already.
int32_t NewCallBack(int32_t timeBase, uint32_t type, int32_t* outCallBack);

// Arms the callback once:
// - kCallBackAtTime with kTriggerTimeFwd: when the clock, running forwards, is at or past
//   `time` (units of `timeScale` per second), also when it was already past it when it started.
// - kCallBackAtExtremes with kTriggerAtStop: when the movie stops at its end going forwards or
//   at its start going backwards.
// Arming again replaces the earlier arming. kParamErr for other flags or a timeScale <= 0.
int32_t CallMeWhen(int32_t callBack, CallBackProc proc, int64_t refCon, int32_t flags, int64_t time,
                   int32_t timeScale);

// Disarms: once this returns the callback is not called, even if it was already due.
int32_t CancelCallBack(int32_t callBack);
int32_t DisposeCallBack(int32_t callBack);

// Calls every callback that has come due since the last call, in the order they came due.
// A call made from inside a callback returns at once. Returns the number of callbacks called.
int32_t MoviesTask();

} // namespace platform::media
