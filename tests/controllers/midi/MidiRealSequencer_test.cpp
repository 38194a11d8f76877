// A MIDI controller on the real ALSA sequencer: the test plays the device, a second sequencer
// client with a source and a destination port. Skipped where the sequencer cannot be opened
// (no /dev/snd/seq: containers, build machines).
#include "controllers/ControllerFixture.h"
#include "controllers/DJControllerSubsystem.h"
#include "controllers/LoaderFixture.h"
#include "controllers/midi/DJControllerMIDISupport.h"
#include "tasks/EventQueue.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

using namespace controllertest;
using namespace testsupport;

namespace {

// Real input from another client takes a moment; a run that never sees it fails here.
constexpr auto kWait = std::chrono::seconds(5);

// Owns the sequencer handle, so a skipped or failed assertion that leaves the test early still
// closes it. Both tests declare it first, which makes it the last local destroyed, after the
// subsystem.
struct SequencerClient {
    ~SequencerClient() {
        if (seq)
            snd_seq_close(seq);
    }
    snd_seq_t* seq = nullptr;
};

// The next event's bytes that reach the test device, or nothing within the wait.
std::vector<uint8_t> Receive(snd_seq_t* seq) {
    // The sequencer may be backed by several descriptors, so the array is sized by asking first.
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(static_cast<size_t>(count));
    snd_seq_poll_descriptors(seq, fds.data(), unsigned(count), POLLIN);
    // poll takes milliseconds, so the five seconds become 5000. It returns 0 on timeout and a
    // negative value on error; both give an empty result.
    if (poll(fds.data(), nfds_t(count), int(std::chrono::milliseconds(kWait).count())) <= 0)
        return {};
    // The event belongs to the sequencer library's input buffer and is not freed here.
    snd_seq_event_t* event = nullptr;
    if (snd_seq_event_input(seq, &event) < 0 || event == nullptr)
        return {};
    snd_midi_event_t* decoder = nullptr;
    snd_midi_event_new(16, &decoder);
    // Turns running status off, so the decoded bytes include the status byte that the caller
    // compares.
    snd_midi_event_no_status(decoder, 1);
    unsigned char bytes[16];
    const long size = snd_midi_event_decode(decoder, bytes, sizeof bytes, event);
    snd_midi_event_free(decoder);
    // A negative size is a decoding error and gives an empty vector, as silence does.
    return size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

TEST(MidiRealSequencer, ABundleGetsTheDevicesNoteOnAndLightsItBack) {
    SequencerClient device;
    if (snd_seq_open(&device.seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        GTEST_SKIP() << "the ALSA sequencer cannot be opened here (/dev/snd/seq)";
    // The process id keeps the client name distinct, so two runs on one machine do not connect to
    // each other's device.
    const std::string model = "Quendal Test Pad " + std::to_string(getpid());
    snd_seq_set_client_name(device.seq, model.c_str());
    // Capabilities are seen from the other client's side: the port the device sends from is the
    // one others may read and subscribe to.
    const int source = snd_seq_create_simple_port(device.seq, "Test Pad Out",
                                                  SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC);
    // The reverse of the source port: others write to it, and the controller's output arrives
    // here.
    const int destination = snd_seq_create_simple_port(device.seq, "Test Pad In",
                                                       SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC);
    ASSERT_GE(source, 0);
    ASSERT_GE(destination, 0);

    LoaderFolders folders;
    FixtureBundle bundle{.className = "DJControllerMIDI", .identity = "MSEQ", .name = "Sequencer Pad"};
    // These strings have to equal the client and port names created above, because they are how
    // the bundle names its device. The manufacturer is left out.
    bundle.info = {{"ControllerMIDIModel", PlistString(model)},
                   {"ControllerMIDIReceivePortName", PlistString("Test Pad Out")},
                   {"ControllerMIDISendPortName", PlistString("Test Pad In")}};
    // One incoming event yields two log lines, first the values received and then the result of
    // sending, which is why the loop below waits for two.
    bundle.scripts = {{"Initialise", "Initialised = True"},
                      {"ReceiveEvent",
                       "DebugLog(\"got \" & inParam1 & \" \" & inParam2 & \" \" & inParam3 & \" \" & "
                       "inParam4 & \" \" & inParam5 & \" \" & inParam6)\r"
                       "DebugLog(\"sent \" & CStr(MIDI_SendPacket(0, 1, 60, 127)))"}};
    WriteControllerBundle(folders.UserPlugIns() / "Sequencer Pad.plugin", bundle);
    DJControllerSubsystem subsystem(folders.Folders());
    subsystem.LoadAllDJControllers();
    // Initialising comes after the ports exist and before the note is sent: the note goes to
    // subscribers, so the controller has to be connected by then.
    ASSERT_TRUE(subsystem.InitialiseAllDJControllers());
    ASSERT_TRUE(subsystem.Registry().MIDISupport);

    snd_seq_event_t noteOn;
    snd_seq_ev_clear(&noteOn);
    // Note 0x3C and velocity 0x64 are the 60 and 100 in the expected log line.
    snd_seq_ev_set_noteon(&noteOn, 3, 0x3C, 0x64);
    snd_seq_ev_set_source(&noteOn, source);
    // Addressed to whoever subscribed to the source port rather than to a named client, so arrival
    // also proves that the connection was made.
    snd_seq_ev_set_subs(&noteOn);
    // Bypasses the sequencer's queues for immediate delivery; the direct output call below
    // likewise needs no drain.
    snd_seq_ev_set_direct(&noteOn);
    ASSERT_GE(snd_seq_event_output_direct(device.seq, &noteOn), 0);

    // Opened after start-up, so loading messages stay out, and before the first dispatch below.
    ConsoleCapture console;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    QStringList said;
    while (said.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        platform::tasks::MainEventQueue().dispatchPending();
        // Filtered afresh from everything captured so far, so a line that arrived in an earlier
        // pass still counts.
        said = Texts(console).filter(QStringLiteral("--ssss-- "));
        // Sleeps a millisecond between passes instead of spinning; at the deadline the comparison
        // below fails and shows what did arrive.
        if (said.size() < 2)
            usleep(1000);
    }
    EXPECT_EQ(said, (QStringList{"--ssss-- got 3 1 60 100 3 0", "--ssss-- sent True"}));
    // The script's 60 and 127 come back as 0x3C and 0x7F behind 0x90, the note-on status for the
    // first channel.
    EXPECT_EQ(Receive(device.seq), (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
}

} // namespace

namespace {

// The counterpart of the test above: it runs just where opening the sequencer fails.
TEST(MidiRealSequencer, WithoutASequencerEveryMidiControllerFailsAndNothingElseHappens) {
    SequencerClient probe;
    if (snd_seq_open(&probe.seq, "default", SND_SEQ_OPEN_DUPLEX, 0) >= 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    LoaderFolders folders;
    WriteControllerBundle(folders.UserPlugIns() / "Pad.plugin",
                          {.className = "DJControllerMIDI",
                           .identity = "MPAD",
                           .name = "Pad",
                           .scripts = {{"Initialise", "Initialised = True"}},
                           .info = {{"ControllerMIDIModel", PlistString("Pad")}}});
    // A controller that needs no MIDI, loaded beside the pad to show that the pad's failure does
    // not stop the others.
    WriteControllerBundle(
        folders.UserPlugIns() / "Plain.plugin",
        {.identity = "PLAN", .name = "Plain", .scripts = {{"Initialise", "Initialised = True"}}});
    DJControllerSubsystem subsystem(folders.Folders());
    // Capturing starts before loading, so the message is seen whether loading or initialising logs
    // it.
    ConsoleCapture console;
    subsystem.LoadAllDJControllers();
    // Initialising still reports success although the MIDI controller failed; the list checked
    // next holds the plain one alone.
    EXPECT_TRUE(subsystem.InitialiseAllDJControllers());
    EXPECT_EQ(Names(subsystem.Registry().Controllers), QStringList{"Plain@3"});
    EXPECT_TRUE(Texts(console).contains("--!!!!-- Unable to initialise the MIDI manager"));
    EXPECT_FALSE(subsystem.Registry().MIDISupport->MIDIHardwareControlClient.Backend().IsOpen());
}

} // namespace
