/*
 * A MIDI backend held entirely in memory: endpoints are added by hand, incoming packets are
 * injected and sent ones recorded, with no device involved. Failures can be forced by setting a
 * status that the matching call then returns. State is guarded by lock_; NewPort and Listed do not
 * take it and rely on their callers holding it. Endpoints can be added before Open, but injecting
 * needs an open client and a connected source.
 */
#include "midi/FakeMidiBackend.h"

#include "midi/MidiStatus.h"

namespace platform::midi {

int32_t FakeMidiBackend::AddEndpoint(std::map<int32_t, MidiEndpoint>& endpoints, MidiEndpoint endpoint) {
    std::lock_guard guard(lock_);
    // Replaces whatever handle the caller set. Each endpoint gets a client number of its own with
    // port 0, so handles are multiples of 256 and are not reused after an unplug.
    endpoint.handle = nextClient_++ * 256;
    const int32_t handle = endpoint.handle;
    endpoints.emplace(handle, std::move(endpoint));
    return handle;
}

int32_t FakeMidiBackend::AddSource(MidiEndpoint endpoint) {
    return AddEndpoint(sources_, std::move(endpoint));
}

int32_t FakeMidiBackend::AddDestination(MidiEndpoint endpoint) {
    return AddEndpoint(destinations_, std::move(endpoint));
}

void FakeMidiBackend::Unplug(int32_t source) {
    std::lock_guard guard(lock_);
    sources_.erase(source);
    // The connection is erased first, whatever the other tests say; sourceGone hears only of
    // sources that were connected. It runs on the calling thread with lock_ held.
    if (connected_.erase(source) > 0 && open_ && callbacks_.sourceGone)
        callbacks_.sourceGone(source);
}

// Plays the part of a device sending bytes and returns whether they reached the callback. The
// bytes are passed on unchecked, with lock_ held during the callback.
bool FakeMidiBackend::Inject(int32_t source, std::vector<uint8_t> bytes) {
    std::lock_guard guard(lock_);
    if (!open_ || !connected_.contains(source) || !callbacks_.packet)
        return false;
    callbacks_.packet(source, bytes);
    return true;
}

// A nonzero status makes every following Open fail with it until 0 is set again; the setters below
// work the same way for their calls.
void FakeMidiBackend::SetOpenStatus(int32_t status) {
    std::lock_guard guard(lock_);
    openStatus_ = status;
}

void FakeMidiBackend::SetConnectStatus(int32_t status) {
    std::lock_guard guard(lock_);
    connectStatus_ = status;
}

void FakeMidiBackend::SetInputPortStatus(int32_t status) {
    std::lock_guard guard(lock_);
    inputPortStatus_ = status;
}

void FakeMidiBackend::SetOutputPortStatus(int32_t status) {
    std::lock_guard guard(lock_);
    outputPortStatus_ = status;
}

// Returns a copy. The record is not cleared by Close, so it spans several openings.
std::vector<FakeMidiBackend::SentPacket> FakeMidiBackend::Sent() const {
    std::lock_guard guard(lock_);
    return sent_;
}

std::set<int32_t> FakeMidiBackend::ConnectedSources() const {
    std::lock_guard guard(lock_);
    return connected_;
}

std::vector<std::string> FakeMidiBackend::InputPortNames() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> names;
    // The map is sorted by handle and port numbers only grow, so names come out in order of
    // creation.
    for (const auto& [port, name] : inputPorts_)
        names.push_back(name);
    return names;
}

std::vector<std::string> FakeMidiBackend::OutputPortNames() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> names;
    for (const auto& [port, name] : outputPorts_)
        names.push_back(name);
    return names;
}

std::string FakeMidiBackend::ClientName() const {
    std::lock_guard guard(lock_);
    return clientName_;
}

int FakeMidiBackend::ClosesOfOpenClient() const {
    std::lock_guard guard(lock_);
    return closesOfOpenClient_;
}

int FakeMidiBackend::CloseCalls() const {
    std::lock_guard guard(lock_);
    return closeCalls_;
}

int32_t FakeMidiBackend::Open(const std::string& clientName, MidiInputCallbacks callbacks) {
    std::lock_guard guard(lock_);
    // A forced failure leaves the earlier state as it was, including a client that is already
    // open.
    if (openStatus_ != 0)
        return openStatus_;
    open_ = true;
    clientName_ = clientName;
    callbacks_ = std::move(callbacks);
    return kMidiSuccess;
}

void FakeMidiBackend::Close() {
    std::lock_guard guard(lock_);
    // Counts every call, while the counter further down skips calls made when nothing was open.
    ++closeCalls_;
    if (!open_)
        return;
    ++closesOfOpenClient_;
    open_ = false;
    // Callbacks, ports and connections go with the client; the endpoints, the sent packets and the
    // forced statuses stay.
    callbacks_ = {};
    inputPorts_.clear();
    outputPorts_.clear();
    connected_.clear();
}

bool FakeMidiBackend::IsOpen() const {
    std::lock_guard guard(lock_);
    return open_;
}

std::vector<MidiEndpoint> FakeMidiBackend::Listed(const std::map<int32_t, MidiEndpoint>& endpoints) {
    std::vector<MidiEndpoint> listed;
    for (const auto& [handle, endpoint] : endpoints)
        listed.push_back(endpoint);
    return listed;
}

std::vector<MidiEndpoint> FakeMidiBackend::Sources() {
    std::lock_guard guard(lock_);
    return open_ ? Listed(sources_) : std::vector<MidiEndpoint>();
}

std::vector<MidiEndpoint> FakeMidiBackend::Destinations() {
    std::lock_guard guard(lock_);
    return open_ ? Listed(destinations_) : std::vector<MidiEndpoint>();
}

// Shared by input and output ports, which draw on one counter and so never have the same handle. A
// closed client is reported ahead of a forced status.
int32_t FakeMidiBackend::NewPort(std::map<int32_t, std::string>& ports, const std::string& name,
                                 int32_t status, int32_t& port) {
    port = 0;
    if (!open_)
        return kMidiErrNoClient;
    if (status != 0)
        return status;
    port = kClient * 256 + nextPort_++;
    ports.emplace(port, name);
    return kMidiSuccess;
}

int32_t FakeMidiBackend::CreateInputPort(const std::string& name, int32_t& port) {
    std::lock_guard guard(lock_);
    return NewPort(inputPorts_, name, inputPortStatus_, port);
}

int32_t FakeMidiBackend::CreateOutputPort(const std::string& name, int32_t& port) {
    std::lock_guard guard(lock_);
    return NewPort(outputPorts_, name, outputPortStatus_, port);
}

// A forced status is returned before port and source are checked, so it applies even to handles
// that do not exist.
int32_t FakeMidiBackend::ConnectSource(int32_t port, int32_t source) {
    std::lock_guard guard(lock_);
    if (!open_)
        return kMidiErrNoClient;
    if (connectStatus_ != 0)
        return connectStatus_;
    if (!inputPorts_.contains(port))
        return kMidiErrUnknownPort;
    if (!sources_.contains(source))
        return kMidiErrUnknownEndpoint;
    connected_.insert(source);
    return kMidiSuccess;
}

int32_t FakeMidiBackend::Send(int32_t port, int32_t destination, std::span<const uint8_t> packet) {
    std::lock_guard guard(lock_);
    if (!open_)
        return kMidiErrNoClient;
    if (!outputPorts_.contains(port))
        return kMidiErrUnknownPort;
    if (!destinations_.contains(destination))
        return kMidiErrUnknownEndpoint;
    if (packet.empty())
        return kMidiErrBadPacket;
    // Copies the bytes, because the span does not own them. Only packets that passed all the
    // checks above are recorded.
    sent_.push_back({port, destination, {packet.begin(), packet.end()}});
    return kMidiSuccess;
}

} // namespace platform::midi
