#pragma once
// The EQ insert's three track-insert callbacks (media/TrackInsert.h), each called with the
// insert's DJInsertData as its user data. The program registers them on the movie's sound
// track by their addresses.
#include "media/TrackInsert.h"

#include <cstdint>

namespace Ambiro {

// Registering thread: writes the unit's latency and tail in seconds; -1 without a unit
// (neither output is written). The sample rate and frame count are the ones the unit was
// opened for and are not used.
int32_t insertResetDataCallback(void* record, double sampleRateHz, uint32_t maxFrames, double* latencySeconds,
                                double* tailSeconds);

// Audio thread: runs `frames` frames of `channels` planes through the unit, in place when
// out aliases in. Without a unit, or for another channel count than the unit's, the sound
// passes unchanged (-1 without a unit). No lock, no allocation.
int32_t insertProcessDataCallback(void* record, uint32_t frames, uint32_t channels, const float* const* in,
                                  float* const* out);

// After the last process: closes the unit. 0.
int32_t insertFinalizeDataCallback(void* record);

// The three together, with the record as user data, as the engine takes them.
platform::media::TrackInsert DJInsertCallbacks(void* record);

} // namespace Ambiro
