/*
 * Carries MIDI input from the backend's thread to the receivers given at opening, by way of an
 * event queue. The backend's callbacks pack the source, any bytes and the opening's number into an
 * event; one handler, installed for both event kinds, unpacks it and calls the matching receiver.
 * Opening and closing both raise the number, which exposes events that outlive their opening.
 */
#include "midi/MidiClient.h"

#include "fourcc/FourCC.h"
#include "tasks/TaskStatus.h"

namespace platform::midi {

namespace {

constexpr uint32_t kMidiEventClass = FourCC("MIDI");
constexpr uint32_t kMidiPacketKind = FourCC("pckt");
constexpr uint32_t kMidiGoneKind = FourCC("gone");
constexpr uint32_t kMidiParamSource = FourCC("srce");
constexpr uint32_t kMidiParamBytes = FourCC("byts");
constexpr uint32_t kMidiParamGeneration = FourCC("gene");

} // namespace

MidiClient::MidiClient(std::shared_ptr<MidiBackend> backend, tasks::EventQueue& queue)
    : backend_(std::move(backend)), queue_(queue) {}

MidiClient::~MidiClient() {
    Close();
}

int32_t MidiClient::Open(const std::string& name, PacketReceiver packets, GoneReceiver gone) {
    // Also true after an opening that failed in the backend, since the handlers are installed
    // before it is asked.
    if (handler_ != 0)
        Close();
    packets_ = std::move(packets);
    gone_ = std::move(gone);
    const int64_t generation = ++generation_;
    tasks::EventQueue& queue = queue_;
    MidiInputCallbacks callbacks;
    // Captures the queue and the number by themselves, so the backend's thread touches none of the
    // client's members.
    callbacks.packet = [&queue, generation](int32_t source, std::span<const uint8_t> packet) {
        tasks::Event event(kMidiEventClass, kMidiPacketKind);
        event.setInt32(kMidiParamSource, source);
        event.setString(kMidiParamBytes,
                        std::string_view(reinterpret_cast<const char*>(packet.data()), packet.size()));
        event.setInt64(kMidiParamGeneration, generation);
        queue.post(std::move(event));
    };
    callbacks.sourceGone = [&queue, generation](int32_t source) {
        tasks::Event event(kMidiEventClass, kMidiGoneKind);
        event.setInt32(kMidiParamSource, source);
        event.setInt64(kMidiParamGeneration, generation);
        queue.post(std::move(event));
    };
    const auto handle = [this](const tasks::Event& event) { return OnEvent(event); };
    // In place before the backend opens, because input may arrive from that call on.
    handler_ = queue_.installHandler(kMidiEventClass, kMidiPacketKind, handle);
    goneHandler_ = queue_.installHandler(kMidiEventClass, kMidiGoneKind, handle);
    return backend_->Open(name, std::move(callbacks));
}

void MidiClient::Close() {
    backend_->Close();
    // With the backend closed nothing more is posted, and this makes what is still queued stale:
    // opened as 1, closed as 2, reopened as 3, a packet marked 1 is dropped.
    ++generation_;
    if (handler_ != 0)
        queue_.removeHandler(handler_);
    if (goneHandler_ != 0)
        queue_.removeHandler(goneHandler_);
    handler_ = goneHandler_ = 0;
}

int32_t MidiClient::OnEvent(const tasks::Event& event) {
    int64_t generation = 0;
    int32_t source = 0;
    event.getInt64(kMidiParamGeneration, &generation);
    event.getInt32(kMidiParamSource, &source);
    if (generation != generation_)
        return tasks::kStatusOK;
    if (event.kind() == kMidiGoneKind) {
        if (gone_)
            gone_(source);
        return tasks::kStatusOK;
    }
    std::string bytes;
    event.getString(kMidiParamBytes, &bytes);
    if (packets_)
        packets_(source, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return tasks::kStatusOK;
}

} // namespace platform::midi
