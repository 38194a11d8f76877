// The MIDI client: input handed over by the backend on any thread reaches the main thread in
// the order it arrived; closing joins the input and drops what is still queued. On the fake
// backend, and the ALSA backend where there is no sequencer.
#include "midi/AlsaMidiBackend.h"
#include "midi/FakeMidiBackend.h"
#include "midi/MidiClient.h"
#include "midi/MidiStatus.h"

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <thread>

using namespace platform::midi;

namespace {

struct Received {
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> packets;
    std::vector<int32_t> gone;
    std::thread::id thread;
};

struct MidiClientOnFake : ::testing::Test {
    MidiClientOnFake() {
        source = backend->AddSource({0, "Acme", "Pad", "Pad In"});
        EXPECT_EQ(client.Open(
                      "Quendal",
                      [this](int32_t from, std::span<const uint8_t> packet) {
                          received.packets.emplace_back(from,
                                                        std::vector<uint8_t>(packet.begin(), packet.end()));
                          received.thread = std::this_thread::get_id();
                      },
                      [this](int32_t from) { received.gone.push_back(from); }),
                  kMidiSuccess);
        EXPECT_EQ(backend->CreateInputPort("Hardware Control Input", port), kMidiSuccess);
        EXPECT_EQ(backend->ConnectSource(port, source), kMidiSuccess);
    }
    ~MidiClientOnFake() override { client.Close(); }
    void Dispatch() { queue.dispatchPending(); }

    platform::tasks::EventQueue queue;
    std::shared_ptr<FakeMidiBackend> backend = std::make_shared<FakeMidiBackend>();
    MidiClient client{backend, queue};
    int32_t source = 0;
    int32_t port = 0;
    Received received;
};

TEST_F(MidiClientOnFake, PacketsFromOtherThreadsArriveOnTheDispatchingThreadInOrder) {
    EXPECT_NE(port, 0);
    std::thread reader([this] {
        for (uint8_t note = 0; note < 200; ++note)
            backend->Inject(source, {0x90, note, 0x7F});
    });
    reader.join();
    EXPECT_TRUE(received.packets.empty()) << "nothing runs on the backend's thread";
    Dispatch();
    ASSERT_EQ(received.packets.size(), 200u);
    for (uint8_t note = 0; note < 200; ++note)
        EXPECT_EQ(received.packets[note], std::make_pair(source, std::vector<uint8_t>{0x90, note, 0x7F}));
    EXPECT_EQ(received.thread, std::this_thread::get_id());
}

TEST_F(MidiClientOnFake, AnUnpluggedSourceIsReportedOnce) {
    const int32_t other = backend->AddSource({0, "Acme", "Knobs", "Knobs In"});
    backend->Unplug(other); // not connected: nothing to tell
    backend->Unplug(source);
    backend->Unplug(source);
    Dispatch();
    EXPECT_EQ(received.gone, std::vector<int32_t>{source});
    EXPECT_FALSE(backend->Inject(source, {0x90, 1, 1}));
}

TEST_F(MidiClientOnFake, ClosingDropsWhatIsQueuedAndASecondCloseDoesNothing) {
    ASSERT_TRUE(backend->Inject(source, {0xF8}));
    client.Close();
    client.Close();
    EXPECT_EQ(backend->ClosesOfOpenClient(), 1);
    EXPECT_FALSE(backend->Inject(source, {0xF8}));
    Dispatch();
    EXPECT_TRUE(received.packets.empty());
    EXPECT_EQ(queue.pendingCount(), 0u);

    // Opened again: only the new opening's input arrives.
    ASSERT_EQ(client.Open("Quendal",
                          [this](int32_t from, std::span<const uint8_t> packet) {
                              received.packets.emplace_back(
                                  from, std::vector<uint8_t>(packet.begin(), packet.end()));
                          },
                          {}),
              kMidiSuccess);
    ASSERT_EQ(backend->CreateInputPort("Hardware Control Input", port), kMidiSuccess);
    ASSERT_EQ(backend->ConnectSource(port, source), kMidiSuccess);
    ASSERT_TRUE(backend->Inject(source, {0xFA}));
    Dispatch();
    EXPECT_EQ(received.packets, (std::vector<std::pair<int32_t, std::vector<uint8_t>>>{{source, {0xFA}}}));
}

TEST(FakeMidiBackend, RefusesWhatARealClientWouldRefuse) {
    FakeMidiBackend backend;
    int32_t port = 0;
    EXPECT_EQ(backend.CreateInputPort("in", port), kMidiErrNoClient);
    EXPECT_TRUE(backend.Sources().empty());
    ASSERT_EQ(backend.Open("Quendal", {}), kMidiSuccess);
    const int32_t destination = backend.AddDestination({0, {}, {}, "Out"});
    int32_t output = 0;
    ASSERT_EQ(backend.CreateOutputPort("out", output), kMidiSuccess);
    EXPECT_EQ(backend.Send(output + 1, destination, std::vector<uint8_t>{0xF8}), kMidiErrUnknownPort);
    EXPECT_EQ(backend.Send(output, destination + 256, std::vector<uint8_t>{0xF8}), kMidiErrUnknownEndpoint);
    EXPECT_EQ(backend.Send(output, destination, std::vector<uint8_t>{}), kMidiErrBadPacket);
    EXPECT_EQ(backend.ConnectSource(output, destination), kMidiErrUnknownPort);
    EXPECT_TRUE(backend.Sent().empty());
}

TEST(AlsaMidiBackend, WithoutASequencerNothingOpensAndEveryCallSaysSo) {
    snd_seq_t* probe = nullptr;
    if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_DUPLEX, 0) >= 0) {
        snd_seq_close(probe);
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    }
    AlsaMidiBackend backend;
    EXPECT_LT(backend.Open("Quendal", {}), 0);
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_TRUE(backend.Sources().empty());
    EXPECT_TRUE(backend.Destinations().empty());
    int32_t port = 1;
    EXPECT_EQ(backend.CreateInputPort("in", port), kMidiErrNoClient);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(backend.CreateOutputPort("out", port), kMidiErrNoClient);
    EXPECT_EQ(backend.ConnectSource(256, 5120), kMidiErrNoClient);
    EXPECT_EQ(backend.Send(256, 5120, std::vector<uint8_t>{0xF8}), kMidiErrNoClient);
    backend.Close();
    backend.Close();
}

} // namespace
