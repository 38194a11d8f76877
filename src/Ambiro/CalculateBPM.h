#pragma once
// The tempo of a track: the BPM analysis feeds a share of the song, from its start, to the
// beat tracker in blocks and takes either the tracker's first estimate or the tempo of the
// last beat mark once the tracker has finished.
#include "Ambiro/SongLoaderData.h"

#include <cstdint>

namespace Ambiro {

// Feeds job.FractionOfSongForBPM of `movie` to a new beat tracker and sets
// record.results.FoundBPM in beats per minute; it stays 0 (unknown) when the tracker finds
// no beat mark. Sends progress 3 per block and stages 17 to 20 (only 17 when
// job.StopBPMCalculationOnInitialEstimate ends the analysis at the first estimate).
// Returns 0; the tracker's status when it cannot be made (no message); the failing call's
// status, reported as its analysis error; or kAmbiroCancelled.
int32_t CalculateBPM(SongLoaderData& record, int32_t movie);

} // namespace Ambiro
