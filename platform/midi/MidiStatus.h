#pragma once
// Statuses of the MIDI layer: 0 is success, failures are negative. The ALSA backend hands on
// the sequencer's own negative errno values (-2: no sequencer device); the layer's own causes
// have the numbers below.
#include <cstdint>

namespace platform::midi {

constexpr int32_t kMidiSuccess = 0;
constexpr int32_t kMidiErrNoClient = -3800;        // the client is not open (never, or closed)
constexpr int32_t kMidiErrUnknownEndpoint = -3801; // no source or destination with that handle
constexpr int32_t kMidiErrUnknownPort = -3802;     // not a port of this client, or the wrong kind
constexpr int32_t kMidiErrBadPacket = -3803;       // empty, or bytes that make no MIDI message
constexpr int32_t kMidiErrNoResources = -3804;     // the input thread could not be started

} // namespace platform::midi
