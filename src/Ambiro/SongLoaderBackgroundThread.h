#pragma once
// The song loader's task: for one deck it opens the track once per output device as a
// movie bound to that device, cuts each movie to its sound track with the media's time
// scale, runs the requested analyses on the first movie, measures its duration and hands
// the movies over. It reports every step by the messages of SendMessages.h.
#include "Ambiro/SongLoaderData.h"

#include <cstdint>
#include <functional>

namespace Ambiro {

// The task's body: works from record.job, writes record.results. Returns 0 after stage
// 14; otherwise the failing step's status after its fatal message, or kAmbiroCancelled,
// without a further message, when the record is being destroyed.
int32_t SongLoaderRunFunction(SongLoaderData& record);

// The task as it runs: `body` (SongLoaderRunFunction but in tests), whose exceptions end it
// with fatal 9 as its last message ('DJos' TaskExceptionError) after disposing the movies it
// opened, so that the program never waits for a load that will not end.
int32_t RunSongLoaderTask(SongLoaderData& record,
                          const std::function<int32_t(SongLoaderData&)>& body = SongLoaderRunFunction);

// Opens job.NumberOfMoviesNeeded movies into results.OutputMovieHandle, in order; movies
// opened before a failing one stay in the record. kParamErr for a count outside 1-2,
// kAmbiroMissing for a missing file location or device unique ID, else the movie layer's
// status.
int32_t LoadMoviesForBackgroundThread(SongLoaderData& record);

} // namespace Ambiro
