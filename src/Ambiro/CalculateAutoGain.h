#pragma once
// The auto gain of a track: its peak level, measured on one-second windows spread over the
// track, read as unsigned 8-bit mono (silence is the byte 128).
#include "Ambiro/SongLoaderData.h"

#include <cstdint>

namespace Ambiro {

// Measures up to `windows` one-second windows of `movie` (never more than its whole
// seconds less one) and sets record.results.FoundAutoGain to the largest peak, 0-128,
// stopping at the first window at full scale (128). Sends progress 2 per window below
// full scale. A movie shorter than two seconds gives analysis error 12 and
// kAmbiroMissing; other failures return the failing call's status (reported as its
// analysis error), and a cancelled load kAmbiroCancelled.
int32_t CalculateAutoGain(SongLoaderData& record, int32_t movie, uint32_t windows);

// The peak level of unsigned 8-bit samples: each byte b counts as 128 - b up to 127 and
// as b - 127 from 128 on; 0 for no bytes, 1 for silence, 128 at full scale.
uint32_t PeakLevel(const uint8_t* bytes, size_t count);

} // namespace Ambiro
