#include "midi/MidiClient.h"

#include "fourcc/FourCC.h"
#include "tasks/TaskStatus.h"

namespace platform::midi {

namespace {

constexpr uint32_t kEventClass = FourCC("MIDI");
constexpr uint32_t kPacketKind = FourCC("pckt");
constexpr uint32_t kGoneKind = FourCC("gone");
constexpr uint32_t kParamSource = FourCC("srce");
constexpr uint32_t kParamBytes = FourCC("byts");
constexpr uint32_t kParamGeneration = FourCC("gene");

} // namespace

MidiClient::MidiClient(std::shared_ptr<MidiBackend> backend, tasks::EventQueue& queue)
    : backend_(std::move(backend)), queue_(queue) {}

MidiClient::~MidiClient() {
    Close();
}

int32_t MidiClient::Open(const std::string& name, PacketReceiver packets, GoneReceiver gone) {
    if (handler_ != 0)
        Close();
    packets_ = std::move(packets);
    gone_ = std::move(gone);
    const int64_t generation = ++generation_;
    tasks::EventQueue& queue = queue_;
    MidiInputCallbacks callbacks;
    callbacks.packet = [&queue, generation](int32_t source, std::span<const uint8_t> packet) {
        tasks::Event event(kEventClass, kPacketKind);
        event.setInt32(kParamSource, source);
        event.setString(kParamBytes,
                        std::string_view(reinterpret_cast<const char*>(packet.data()), packet.size()));
        event.setInt64(kParamGeneration, generation);
        queue.post(std::move(event));
    };
    callbacks.sourceGone = [&queue, generation](int32_t source) {
        tasks::Event event(kEventClass, kGoneKind);
        event.setInt32(kParamSource, source);
        event.setInt64(kParamGeneration, generation);
        queue.post(std::move(event));
    };
    const auto handle = [this](const tasks::Event& event) { return OnEvent(event); };
    handler_ = queue_.installHandler(kEventClass, kPacketKind, handle);
    goneHandler_ = queue_.installHandler(kEventClass, kGoneKind, handle);
    return backend_->Open(name, std::move(callbacks));
}

void MidiClient::Close() {
    backend_->Close();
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
    event.getInt64(kParamGeneration, &generation);
    event.getInt32(kParamSource, &source);
    if (generation != generation_)
        return tasks::kStatusOK;
    if (event.kind() == kGoneKind) {
        if (gone_)
            gone_(source);
        return tasks::kStatusOK;
    }
    std::string bytes;
    event.getString(kParamBytes, &bytes);
    if (packets_)
        packets_(source, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return tasks::kStatusOK;
}

} // namespace platform::midi
