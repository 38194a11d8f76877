#pragma once
// Registers a deck's EQ insert on a movie's sound track, and removes it again before the
// movie or the insert goes. `track` is the sound track's place among the movie's sound
// tracks, from 1. Both return the movie layer's status (0 success); a null insert raises
// the nil-object error. Main thread only.
#include "audio/QTAudioContextInsertRegistryInfo.h"

#include <QByteArray>
#include <cstdint>

class DJInsert;

namespace QTAudioContextInsert {

// The track's channel layout is both the insert's input and its output layout.
int32_t RegisterTrackInsert(DJInsert* insert, int64_t movie, int32_t track);
// Sends a record with only the insert's user data: the insert stops processing.
int32_t RemoveTrackInsert(DJInsert* insert, int64_t movie, int32_t track);

// The registration record of the insert over a layout block (its address and size).
QTAudioContextInsertRegistryInfo RegistryInfoFor(DJInsert& insert, const QByteArray& layout);
// The removal record: the insert's user data, every other field 0.
QTAudioContextInsertRegistryInfo RemovalInfoFor(DJInsert& insert);

} // namespace QTAudioContextInsert
