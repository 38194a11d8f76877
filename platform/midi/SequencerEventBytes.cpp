/*
 * Turns sequencer events back into MIDI bytes, viewing system-exclusive data in place and decoding
 * the rest into the caller's buffer.
 */
#include "midi/SequencerEventBytes.h"

namespace platform::midi {

snd_midi_event_t* NewSequencerEventDecoder() {
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(kMidiDecodeBufferBytes, &decoder) < 0)
        return nullptr;
    snd_midi_event_no_status(decoder, 1);
    return decoder;
}

std::span<const uint8_t> SequencerEventBytes(const snd_seq_event_t& event, snd_midi_event_t& decoder,
                                             DecodedEventBuffer& buffer) {
    // Bypasses the decoder, so a piece may be longer than the 64-byte buffer; the view holds only
    // while the event's data does.
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        const auto* bytes = static_cast<const uint8_t*>(event.data.ext.ptr);
        if (bytes == nullptr)
            return {};
        return std::span(bytes, event.data.ext.len);
    }
    const long size = snd_midi_event_decode(&decoder, buffer.data(), long(buffer.size()), &event);
    if (size <= 0)
        return {};
    return std::span<const uint8_t>(buffer.data(), size_t(size));
}

} // namespace platform::midi
