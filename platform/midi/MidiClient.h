#pragma once
// A MIDI client whose input reaches the main thread: the backend's callbacks, on whatever
// thread they run, post each packet to the main event queue, and the queue hands them out on
// the main thread in the order they arrived. Everything else is the backend's own calls.
// Main thread only, except for the backend's callbacks.
#include "midi/MidiBackend.h"
#include "tasks/EventQueue.h"

#include <memory>

namespace platform::midi {

class MidiClient {
public:
    using PacketReceiver = std::function<void(int32_t source, std::span<const uint8_t> packet)>;
    using GoneReceiver = std::function<void(int32_t source)>;

    explicit MidiClient(std::shared_ptr<MidiBackend> backend,
                        tasks::EventQueue& queue = tasks::MainEventQueue());
    ~MidiClient();
    MidiClient(const MidiClient&) = delete;
    MidiClient& operator=(const MidiClient&) = delete;

    // Opens the backend's client. The receivers run on the main thread; packets still queued
    // when the client closes are dropped.
    int32_t Open(const std::string& name, PacketReceiver packets, GoneReceiver gone);
    // Joins the backend's input before the client goes; closing again does nothing.
    void Close();

    MidiBackend& Backend() const { return *backend_; }

private:
    int32_t OnEvent(const tasks::Event& event);

    std::shared_ptr<MidiBackend> backend_;
    tasks::EventQueue& queue_;
    tasks::EventQueue::HandlerId handler_ = 0;
    tasks::EventQueue::HandlerId goneHandler_ = 0;
    // Events of an earlier opening are dropped.
    int64_t generation_ = 0;
    PacketReceiver packets_;
    GoneReceiver gone_;
};

} // namespace platform::midi
