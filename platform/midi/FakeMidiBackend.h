#pragma once
// A MIDI backend for tests: endpoints kept in memory, packets a test injects (from any
// thread, delivered on that thread as a real backend's input thread would), sends recorded,
// failures and unplugging on demand. Its methods may be called from any thread.
#include "midi/MidiBackend.h"

#include <map>
#include <mutex>
#include <set>

namespace platform::midi {

class FakeMidiBackend : public MidiBackend {
public:
    struct SentPacket {
        int32_t port = 0;
        int32_t destination = 0;
        std::vector<uint8_t> bytes;
    };
    // The fake's own client number: its ports' handles are kClient x 256 + n.
    static constexpr int32_t kClient = 128;

    // Adds another client's endpoint and returns its handle (client x 256 + port; one
    // client per device, from 20 on, as the kernel numbers them).
    int32_t AddSource(MidiEndpoint endpoint);
    int32_t AddDestination(MidiEndpoint endpoint);
    // The device of `source` goes away: it is no longer listed, and when connected the gone
    // callback runs on the caller's thread.
    void Unplug(int32_t source);
    // Hands a packet from `source` to the client, on the caller's thread, when the source is
    // connected to one of its input ports; false when it was not delivered.
    bool Inject(int32_t source, std::vector<uint8_t> bytes);

    // The statuses the next calls answer (0 to succeed again).
    void SetOpenStatus(int32_t status);
    void SetConnectStatus(int32_t status);
    void SetInputPortStatus(int32_t status);
    void SetOutputPortStatus(int32_t status);

    std::vector<SentPacket> Sent() const;
    std::set<int32_t> ConnectedSources() const;
    std::vector<std::string> InputPortNames() const;
    std::vector<std::string> OutputPortNames() const;
    std::string ClientName() const;
    // Closes of an open client, and every call of Close.
    int ClosesOfOpenClient() const;
    int CloseCalls() const;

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
    int32_t AddEndpoint(std::map<int32_t, MidiEndpoint>& endpoints, MidiEndpoint endpoint);
    static std::vector<MidiEndpoint> Listed(const std::map<int32_t, MidiEndpoint>& endpoints);
    int32_t NewPort(std::map<int32_t, std::string>& ports, const std::string& name, int32_t status,
                    int32_t& port);

    // Held while a callback runs, so that Close waits for it.
    mutable std::recursive_mutex lock_;
    std::map<int32_t, MidiEndpoint> sources_;
    std::map<int32_t, MidiEndpoint> destinations_;
    int32_t nextClient_ = 20;
    bool open_ = false;
    std::string clientName_;
    MidiInputCallbacks callbacks_;
    int32_t nextPort_ = 0;
    std::map<int32_t, std::string> inputPorts_;
    std::map<int32_t, std::string> outputPorts_;
    std::set<int32_t> connected_;
    std::vector<SentPacket> sent_;
    int32_t openStatus_ = 0, connectStatus_ = 0, inputPortStatus_ = 0, outputPortStatus_ = 0;
    int closesOfOpenClient_ = 0;
    int closeCalls_ = 0;
};

} // namespace platform::midi
