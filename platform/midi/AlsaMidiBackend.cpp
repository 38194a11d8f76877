/*
 * Connects the program to other MIDI clients through the ALSA sequencer. Open creates the client
 * and starts a reader thread, which polls for events, decodes them in Deliver and passes bytes or
 * departures to the callbacks; sending and port creation run on the caller's thread. Ports and
 * endpoints are known outside by one integer that combines client and port number. A null seq
 * means closed, and the methods that need the client test it first. The port and connection sets
 * are guarded by a lock, whereas the callbacks are set before the reader starts and cleared after
 * it has ended.
 */
#include "midi/AlsaMidiBackend.h"

#include "midi/MidiStatus.h"
#include "midi/SequencerEventBytes.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace platform::midi {

namespace {

// Packs an ALSA address into one integer: client 20, port 1 becomes 5121, and 5121 / 256 and 5121
// % 256 give 20 and 1 back. This works because ALSA port numbers in an address fit in one byte.
int32_t SequencerHandle(int client, int port) {
    return client * 256 + port;
}

// Turns a null or empty C string into nullopt, so that an endpoint's missing text is told apart
// from a real one.
std::optional<std::string> NonEmptyText(const char* text) {
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::string(text);
}

// The USB manufacturer text of a sound card: its device's parent (the USB device of the
// card's interface) has it. Nothing for a card that is not a USB device.
std::optional<std::string> SoundCardManufacturer(int card) {
    // ALSA reports a negative card number for clients that do not belong to a sound card, such as
    // other programs.
    if (card < 0)
        return std::nullopt;
    std::ifstream file("/sys/class/sound/card" + std::to_string(card) + "/device/../manufacturer");
    std::string text;
    if (!file || !std::getline(file, text))
        return std::nullopt;
    // Text that consists of blanks alone ends up empty and counts as no manufacturer.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::nullopt : std::optional(text);
}

// Owns one ALSA info block, allocated on construction and freed on destruction; copying is deleted
// because two owners would free it twice. `info` stays null if the allocation fails, so users must
// test it.
template <typename Info, int (*Make)(Info**), void (*Free)(Info*)>
struct SequencerInfo {
    SequencerInfo() { Make(&info); }
    ~SequencerInfo() { Free(info); }
    SequencerInfo(const SequencerInfo&) = delete;
    SequencerInfo& operator=(const SequencerInfo&) = delete;
    Info* info = nullptr;
};
using SequencerClientInfo =
    SequencerInfo<snd_seq_client_info_t, snd_seq_client_info_malloc, snd_seq_client_info_free>;
using SequencerPortInfo =
    SequencerInfo<snd_seq_port_info_t, snd_seq_port_info_malloc, snd_seq_port_info_free>;

} // namespace

// What the backend keeps about its client, shared between the caller's thread and the reader.
struct AlsaMidiBackend::State {
    snd_seq_t* seq = nullptr;
    int client = -1;
    // An eventfd that Close writes to in order to wake the reader out of poll.
    int stopFd = -1;
    MidiInputCallbacks callbacks;
    std::thread reader;
    // The ports are made and sources connected on the program's thread; the reader looks at
    // the connected sources to tell which announced departures concern them.
    std::mutex lock;
    // These two sets hold bare port numbers of this client, while `connected` holds full handles
    // of foreign ports.
    std::set<int> inputPorts;
    std::set<int> outputPorts;
    std::set<int32_t> connected;

    std::vector<MidiEndpoint> Endpoints(unsigned int capabilities);
    void ReadInput();
    void Deliver(const snd_seq_event_t& event, snd_midi_event_t& decoder);
    void Departed(int client, int port);
};

// Lists the ports of other clients that have all the requested capabilities, one endpoint per
// port. Closed or out of memory, it returns an empty list.
std::vector<MidiEndpoint> AlsaMidiBackend::State::Endpoints(unsigned int capabilities) {
    std::vector<MidiEndpoint> endpoints;
    if (seq == nullptr)
        return endpoints;
    SequencerClientInfo clientInfo;
    SequencerPortInfo portInfo;
    if (clientInfo.info == nullptr || portInfo.info == nullptr)
        return endpoints;
    // The query finds the next client above the given number, so -1 starts before client 0. The
    // port query below is restarted the same way for each client.
    snd_seq_client_info_set_client(clientInfo.info, -1);
    while (snd_seq_query_next_client(seq, clientInfo.info) >= 0) {
        const int other = snd_seq_client_info_get_client(clientInfo.info);
        // Leaves out this client's own ports and the system client, whose ports carry
        // announcements and timing rather than MIDI.
        if (other == client || other == SND_SEQ_CLIENT_SYSTEM)
            continue;
        const std::optional<std::string> model = NonEmptyText(snd_seq_client_info_get_name(clientInfo.info));
        const std::optional<std::string> manufacturer =
            SoundCardManufacturer(snd_seq_client_info_get_card(clientInfo.info));
        snd_seq_port_info_set_client(portInfo.info, other);
        snd_seq_port_info_set_port(portInfo.info, -1);
        while (snd_seq_query_next_port(seq, portInfo.info) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(portInfo.info);
            // A port marked NO_EXPORT asks not to be offered for routing. The second test wants
            // every requested bit, not just one of them.
            if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0 || (caps & capabilities) != capabilities)
                continue;
            endpoints.push_back({SequencerHandle(other, snd_seq_port_info_get_port(portInfo.info)),
                                 manufacturer, model,
                                 NonEmptyText(snd_seq_port_info_get_name(portInfo.info))});
        }
    }
    return endpoints;
}

// Body of the reader thread: sleeps in poll until ALSA has input or Close signals stopFd, then
// reads until nothing is left.
void AlsaMidiBackend::State::ReadInput() {
    snd_midi_event_t* decoder = NewSequencerEventDecoder();
    if (decoder == nullptr)
        return;
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    // One slot more than ALSA asks for; the last one watches stopFd.
    std::vector<pollfd> fds(size_t(count) + 1);
    snd_seq_poll_descriptors(seq, fds.data(), unsigned(count), POLLIN);
    fds[size_t(count)] = {stopFd, POLLIN, 0};
    for (;;) {
        if (poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Looked at before any input is read, so a stop request wins over events that arrived
        // together with it.
        if (fds[size_t(count)].revents != 0)
            break;
        // One wake-up can stand for many events. The sequencer was opened non-blocking, so an
        // empty queue gives -EAGAIN here instead of blocking where stopFd could not wake the
        // thread.
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(seq, &event);
            if (result == -EAGAIN)
                break;
            if (result == -ENOSPC)
                continue; // the kernel's queue overflowed: those events are lost, read on
            if (result < 0 || event == nullptr)
                break;
            Deliver(*event, *decoder);
        }
    }
    snd_midi_event_free(decoder);
}

// Runs on the reader thread. Announcements from the system client are used for departures and
// never reach the packet callback.
void AlsaMidiBackend::State::Deliver(const snd_seq_event_t& event, snd_midi_event_t& decoder) {
    if (event.source.client == SND_SEQ_CLIENT_SYSTEM) {
        if (event.type == SND_SEQ_EVENT_PORT_EXIT)
            Departed(event.data.addr.client, event.data.addr.port);
        else if (event.type == SND_SEQ_EVENT_CLIENT_EXIT)
            Departed(event.data.addr.client, -1);
        return;
    }
    // The decoded bytes may lie in this local buffer, so a packet callback that needs them later
    // must copy them.
    DecodedEventBuffer buffer;
    const std::span<const uint8_t> bytes = SequencerEventBytes(event, decoder, buffer);
    if (!bytes.empty() && callbacks.packet)
        callbacks.packet(SequencerHandle(event.source.client, event.source.port), bytes);
}

// A port (or, with port -1, every port of a client) went away.
void AlsaMidiBackend::State::Departed(int departedClient, int port) {
    // Handles are gathered under the lock and reported after it is released, so that sourceGone
    // may call methods that take the same lock.
    std::vector<int32_t> gone;
    {
        std::lock_guard guard(lock);
        for (auto it = connected.begin(); it != connected.end();) {
            // For client 20, port -1 matches 5120 and 5121 alike, while port 1 matches 5121 only.
            // Erasing the entry means a source is reported once even if its port and its client
            // are both announced as gone.
            if (*it / 256 == departedClient && (port < 0 || *it % 256 == port)) {
                gone.push_back(*it);
                it = connected.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (callbacks.sourceGone)
        for (const int32_t source : gone)
            callbacks.sourceGone(source);
}

AlsaMidiBackend::AlsaMidiBackend() : state_(std::make_unique<State>()) {}

AlsaMidiBackend::~AlsaMidiBackend() {
    Close();
}

// Closes any earlier client first, so ports and connections do not carry over. On failure the
// backend is left closed.
int32_t AlsaMidiBackend::Open(const std::string& clientName, MidiInputCallbacks callbacks) {
    Close();
    State& state = *state_;
    // Non-blocking mode is what lets the reader drain its input and return to poll.
    const int opened = snd_seq_open(&state.seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (opened < 0) {
        state.seq = nullptr;
        return opened;
    }
    snd_seq_set_client_name(state.seq, clientName.c_str());
    state.client = snd_seq_client_id(state.seq);
    // Must be in place before the thread starts, as the reader uses the callbacks without a lock.
    state.callbacks = std::move(callbacks);
    state.stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state.stopFd < 0) {
        Close();
        return kMidiErrNoResources;
    }
    try {
        state.reader = std::thread([&state] { state.ReadInput(); });
    } catch (const std::system_error&) {
        Close();
        return kMidiErrNoResources;
    }
    return kMidiSuccess;
}

// Does nothing when already closed, and also cleans up after an Open that failed halfway, when
// there may be no reader or stopFd yet. It waits for the reader to end, so it must not be called
// from a callback, which runs on that thread.
void AlsaMidiBackend::Close() {
    State& state = *state_;
    if (state.seq == nullptr)
        return;
    // The reader ends before the client goes: no packet is handed on after Close.
    if (state.reader.joinable()) {
        // An eventfd takes writes of eight bytes; a nonzero value makes it readable and ends the
        // poll.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(state.stopFd, &one, sizeof one);
        state.reader.join();
    }
    // Closed only after the join, since the reader polls this descriptor until it ends.
    if (state.stopFd >= 0)
        close(state.stopFd);
    snd_seq_close(state.seq);
    state.seq = nullptr;
    state.client = -1;
    state.stopFd = -1;
    state.callbacks = {};
    std::lock_guard guard(state.lock);
    state.inputPorts.clear();
    state.outputPorts.clear();
    state.connected.clear();
}

bool AlsaMidiBackend::IsOpen() const {
    return state_->seq != nullptr;
}

std::vector<MidiEndpoint> AlsaMidiBackend::Sources() {
    // Capabilities are seen from the other side: a source is a port that others may read from and
    // subscribe to, as ConnectSource does.
    return state_->Endpoints(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

std::vector<MidiEndpoint> AlsaMidiBackend::Destinations() {
    return state_->Endpoints(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

int32_t AlsaMidiBackend::CreateInputPort(const std::string& name, int32_t& port) {
    State& state = *state_;
    port = 0;
    if (state.seq == nullptr)
        return kMidiErrNoClient;
    // Input for this program means that other clients write to the port, hence the WRITE
    // capabilities.
    const int made = snd_seq_create_simple_port(
        state.seq, name.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (made < 0)
        return made;
    // The system's announcements tell when a connected device goes away; without them input
    // still works.
    snd_seq_connect_from(state.seq, made, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    std::lock_guard guard(state.lock);
    state.inputPorts.insert(made);
    port = SequencerHandle(state.client, made);
    return kMidiSuccess;
}

// Subscribes an input port to a source. The port must be one made by CreateInputPort since the
// last Open.
int32_t AlsaMidiBackend::ConnectSource(int32_t port, int32_t source) {
    State& state = *state_;
    if (state.seq == nullptr)
        return kMidiErrNoClient;
    {
        std::lock_guard guard(state.lock);
        if (port / 256 != state.client || !state.inputPorts.contains(port % 256))
            return kMidiErrUnknownPort;
    }
    if (source < 0)
        return kMidiErrUnknownEndpoint;
    const int connected = snd_seq_connect_from(state.seq, port % 256, source / 256, source % 256);
    if (connected < 0)
        return connected;
    std::lock_guard guard(state.lock);
    // Remembered only once ALSA has accepted the connection; this entry is what makes Departed
    // report the source.
    state.connected.insert(source);
    return kMidiSuccess;
}

int32_t AlsaMidiBackend::CreateOutputPort(const std::string& name, int32_t& port) {
    State& state = *state_;
    port = 0;
    if (state.seq == nullptr)
        return kMidiErrNoClient;
    const int made =
        snd_seq_create_simple_port(state.seq, name.c_str(), SND_SEQ_PORT_CAP_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (made < 0)
        return made;
    std::lock_guard guard(state.lock);
    state.outputPorts.insert(made);
    port = SequencerHandle(state.client, made);
    return kMidiSuccess;
}

// Sends one packet of raw MIDI bytes to a destination, without a subscription. System exclusive
// goes as a single event; other bytes pass through an encoder that may yield several events.
int32_t AlsaMidiBackend::Send(int32_t port, int32_t destination, std::span<const uint8_t> packet) {
    State& state = *state_;
    if (state.seq == nullptr)
        return kMidiErrNoClient;
    {
        std::lock_guard guard(state.lock);
        if (port / 256 != state.client || !state.outputPorts.contains(port % 256))
            return kMidiErrUnknownPort;
    }
    if (destination < 0)
        return kMidiErrUnknownEndpoint;
    if (packet.empty())
        return kMidiErrBadPacket;
    const auto send = [&](snd_seq_event_t& event) {
        snd_seq_ev_set_source(&event, port % 256);
        snd_seq_ev_set_dest(&event, destination / 256, destination % 256);
        // Marks the event for immediate delivery rather than for a queue; the output call below
        // also bypasses ALSA's output buffer, so no flush is needed.
        snd_seq_ev_set_direct(&event);
        const int sent = snd_seq_event_output_direct(state.seq, &event);
        return sent < 0 ? int32_t(sent) : kMidiSuccess;
    };
    // System exclusive goes out as the bytes it is, also when a script sends it in pieces.
    if (packet[0] == 0xF0) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The event refers to the caller's bytes instead of copying them, so it has to be sent
        // while the packet is alive. The cast only satisfies ALSA's non-const parameter.
        snd_seq_ev_set_sysex(&event, unsigned(packet.size()), const_cast<uint8_t*>(packet.data()));
        return send(event);
    }
    snd_midi_event_t* encoder = nullptr;
    // A fresh encoder for each call, so no running status carries over from one packet to the
    // next.
    const int made = snd_midi_event_new(packet.size(), &encoder);
    if (made < 0)
        return made;
    // Stays in force if the bytes never complete a message: 0x90 0x3C alone sends nothing and
    // returns this error.
    int32_t status = kMidiErrBadPacket;
    for (const uint8_t byte : packet) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The encoder returns 1 when a byte completes a message. 0x90 0x3C 0x40 sends one event at
        // the third byte, and two further data bytes send a second one by running status.
        if (snd_midi_event_encode_byte(encoder, byte, &event) == 1) {
            status = send(event);
            if (status != kMidiSuccess)
                break;
        }
    }
    snd_midi_event_free(encoder);
    return status;
}

} // namespace platform::midi
