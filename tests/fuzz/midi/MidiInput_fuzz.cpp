// libFuzzer target: MIDI input is whatever a device sends. The bytes on its cable become
// sequencer events as the kernel makes them (ALSA's encoder), our input turns each event back
// into one message's bytes, the client hands them to the main thread, and the controller's port
// reads its values from them. Any bytes must arrive there in order and unchanged, each message
// whole, the values within their ranges, without a crash or undefined behaviour. The first
// byte chooses the encoder's buffer (how a long system-exclusive message is cut into pieces).
#include "FuzzSeeds.h"
#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"
#include "midi/FakeMidiBackend.h"
#include "midi/MidiClient.h"
#include "midi/SequencerEventBytes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform::midi;

namespace {

using Packet = std::vector<uint8_t>;

[[noreturn]] void Fail(const char* what, const Packet& packet) {
    std::fprintf(stderr, "%s:", what);
    for (const uint8_t byte : packet)
        std::fprintf(stderr, " %02X", byte);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The messages the sequencer makes of `bytes`, each as our input turns it back into bytes;
// `pieces` tells which are pieces of a system-exclusive message.
std::vector<Packet> SequencerPackets(std::vector<bool>& pieces, const uint8_t* bytes, size_t size,
                                     size_t encoderBytes) {
    snd_midi_event_t* encoder = nullptr;
    snd_midi_event_t* decoder = NewSequencerEventDecoder();
    if (decoder == nullptr || snd_midi_event_new(encoderBytes, &encoder) < 0) {
        std::fprintf(stderr, "No MIDI coder\n");
        std::abort();
    }
    std::vector<Packet> packets;
    DecodedEventBuffer buffer;
    for (size_t i = 0; i < size; ++i) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (snd_midi_event_encode_byte(encoder, bytes[i], &event) != 1)
            continue;
        // A device's port, not the system's notices.
        event.source.client = 20;
        event.source.port = 0;
        const std::span<const uint8_t> packet = SequencerEventBytes(event, *decoder, buffer);
        if (packet.empty())
            continue;
        packets.emplace_back(packet.begin(), packet.end());
        pieces.push_back(event.type == SND_SEQ_EVENT_SYSEX);
    }
    snd_midi_event_free(encoder);
    snd_midi_event_free(decoder);
    return packets;
}

// Any other message is its status byte, then data bytes below 0x80.
void CheckMessage(const Packet& packet) {
    if (packet[0] < 0x80)
        Fail("A message without its status byte", packet);
    for (size_t i = 1; i < packet.size(); ++i)
        if (packet[i] >= 0x80)
            Fail("A message with a status byte among its data", packet);
}

void CheckValues(const Packet& packet) {
    const std::array<int32_t, 5> values = DJControllerMIDIHardwareControlInputPort::PacketValues(packet);
    const bool inRange = values[0] >= 0 && values[0] <= 15 && values[1] >= 0 && values[1] <= 7 &&
                         values[2] >= 0 && values[2] <= 255 && values[3] >= 0 && values[3] <= 255 &&
                         values[4] == int32_t(packet.size());
    if (!inRange)
        Fail("A packet's values are out of their ranges", packet);
}

} // namespace

// Notes, controllers, a pitch bend, running status, real-time bytes inside a message, and
// system-exclusive messages short and long.
std::vector<std::string> FuzzSeeds() {
    std::string longSysEx = "\xF0\x47\x7F";
    for (int i = 0; i < 300; ++i)
        longSysEx += char(i & 0x7F);
    longSysEx += '\xF7';
    return {std::string("\x01\x90\x3C\x7F\x80\x3C\x00\xB0\x07\x64\x08\x65\xE0\x00\x40", 15),
            std::string("\x02\x90\x3C\x7F\x3E\x7F\xF8\x40\x7F\xB1\x10\xFA\x41\xC2\x05", 15),
            std::string("\x00\xF0\x7E\x00\x06\x01\xF7\xF2\x10\x20\xF3\x01\xF6\xFE\xFF", 15),
            "\x03" + longSysEx};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::vector<bool> pieces;
    const std::vector<Packet> sent =
        SequencerPackets(pieces, data + 1, size - 1, size_t(16) << (data[0] & 3));

    platform::tasks::EventQueue queue;
    const auto backend = std::make_shared<FakeMidiBackend>();
    MidiClient client(backend, queue);
    std::vector<Packet> received;
    client.Open(
        "Quendal",
        [&received](int32_t, std::span<const uint8_t> packet) {
            received.emplace_back(packet.begin(), packet.end());
        },
        [](int32_t) {});
    int32_t port = 0;
    const int32_t source = backend->AddSource({0, "Acme", "Pad", "Pad In"});
    backend->CreateInputPort("Hardware Control Input", port);
    backend->ConnectSource(port, source);
    for (const Packet& packet : sent)
        backend->Inject(source, packet);
    queue.dispatchPending();
    client.Close();

    if (received.size() != sent.size())
        Fail("The main thread was handed another number of packets than the input read; the first", sent[0]);
    for (size_t i = 0; i < sent.size(); ++i) {
        if (received[i] != sent[i])
            Fail("The main thread was handed another packet than the input read", sent[i]);
        if (!pieces[i])
            CheckMessage(sent[i]);
        CheckValues(sent[i]);
    }
    return 0;
}
