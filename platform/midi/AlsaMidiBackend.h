#pragma once
// The MIDI backend over the ALSA sequencer: one sequencer client, its ports, and an input
// thread that reads the client's events, turns each into MIDI bytes and hands them on. The
// client also listens to the system's announcements, so that it can tell when a connected
// source's port or client goes away.
#include "midi/MidiBackend.h"

#include <memory>

namespace platform::midi {

class AlsaMidiBackend : public MidiBackend {
public:
    AlsaMidiBackend();
    ~AlsaMidiBackend() override;

    int32_t Open(const std::string& clientName, MidiInputCallbacks callbacks) override;
    void Close() override;
    bool IsOpen() const override;
    std::vector<MidiEndpoint> Sources() override;
    std::vector<MidiEndpoint> Destinations() override;
    int32_t CreateInputPort(const std::string& name, int32_t& port) override;
    int32_t ConnectSource(int32_t port, int32_t source) override;
    int32_t CreateOutputPort(const std::string& name, int32_t& port) override;
    int32_t Send(int32_t port, int32_t destination, std::span<const uint8_t> packet) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::midi
