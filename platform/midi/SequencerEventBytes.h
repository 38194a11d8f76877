#pragma once
// The MIDI bytes of an event from the ALSA sequencer, as the MIDI input hands them on: the
// sequencer turns what a device sends into events, and these are turned back into the bytes
// of one message each (or one piece of a system-exclusive message).
#include <alsa/asoundlib.h>

#include <array>
#include <cstdint>
#include <span>

namespace platform::midi {

// Bytes of one decoded event other than system exclusive (whose bytes are copied as they
// come): a 14-bit controller or parameter number decodes to at most 12.
constexpr size_t kMidiDecodeBufferBytes = 64;
using DecodedEventBuffer = std::array<uint8_t, kMidiDecodeBufferBytes>;

// A decoder for SequencerEventBytes, or null when none can be made; free it with
// snd_midi_event_free. Every message it gives carries its status byte, also when it repeats
// the last one's.
snd_midi_event_t* NewSequencerEventDecoder();

// The bytes of `event`: a system-exclusive piece's as they came (its own storage), any other
// event decoded into `buffer`. Empty for an event that stands for no MIDI bytes.
std::span<const uint8_t> SequencerEventBytes(const snd_seq_event_t& event, snd_midi_event_t& decoder,
                                             DecodedEventBuffer& buffer);

} // namespace platform::midi
