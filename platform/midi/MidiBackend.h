#pragma once
// What a MIDI backend provides: the real one is an ALSA sequencer client, the fake one keeps
// endpoints in memory for tests. Endpoints and ports are known by a handle that stays the same
// while they exist (ALSA: client x 256 + port); a port of our own client is never 0.
//
// The program's calls come from one thread; the packet and gone callbacks run on a thread of
// the backend's (or the fake's caller), never after Close has returned.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::midi {

// A source (we may read from it) or a destination (we may write to it) of another client.
// A property the endpoint lacks is nothing, which no non-empty text equals.
struct MidiEndpoint {
    int32_t handle = 0;
    std::optional<std::string> manufacturer;
    std::optional<std::string> model;
    std::optional<std::string> name;
};

struct MidiInputCallbacks {
    // One MIDI event's bytes from a source connected to one of our input ports (a long
    // system-exclusive message may come in several pieces).
    std::function<void(int32_t source, std::span<const uint8_t> packet)> packet;
    // A connected source went away (its device was unplugged, its client ended).
    std::function<void(int32_t source)> sourceGone;
};

class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // Makes the client named `clientName`; input may arrive from then on until Close returns.
    virtual int32_t Open(const std::string& clientName, MidiInputCallbacks callbacks) = 0;
    // Ends the client with its ports and connections. Closing a closed or never opened client
    // does nothing. Once it returns no callback runs.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The endpoints of the other clients at this moment, in a stable order. Empty when closed.
    virtual std::vector<MidiEndpoint> Sources() = 0;
    virtual std::vector<MidiEndpoint> Destinations() = 0;

    virtual int32_t CreateInputPort(const std::string& name, int32_t& port) = 0;
    // Delivers the source's events to our input port `port`.
    virtual int32_t ConnectSource(int32_t port, int32_t source) = 0;
    virtual int32_t CreateOutputPort(const std::string& name, int32_t& port) = 0;
    // Sends one packet of MIDI bytes at once from our output port to the destination.
    virtual int32_t Send(int32_t port, int32_t destination, std::span<const uint8_t> packet) = 0;
};

} // namespace platform::midi
