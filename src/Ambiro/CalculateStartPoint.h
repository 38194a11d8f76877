#pragma once
// The start point of a track: the first audible moment, found by reading the movie's
// audio from its start as big-endian 16-bit mono until a sample's magnitude exceeds 20.
#include "Ambiro/SongLoaderData.h"

#include <cstdint>

namespace Ambiro {

// Scans up to `seconds` seconds of `movie` (at least one block of 4,096 frames) and sets
// record.results.FoundStartPoint in seconds, or to -1 when no sample qualified. Sends
// progress 1 per block and stage 15 or 16. Returns 0, the status of a failed extraction
// call (reported as its analysis error), or kAmbiroCancelled.
int32_t CalculateStartPoint(SongLoaderData& record, int32_t movie, uint32_t seconds);

} // namespace Ambiro
