// MIDI controllers on the fake backend: the bundle's keys, the one-time set-up and the tidy-up,
// matching and claiming sources and destinations, the packets sent and received.
#include "MidiFixture.h"
#include "controllers/ControllerFixture.h"

#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"
#include "core/Exceptions.h"
#include "support/qt/FakeRack.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

#include <thread>

using namespace controllertest;
using platform::midi::FakeMidiBackend;

namespace {

// Names all three source properties of the endpoint that AddPad makes, and a destination called
// "Pad Out".
const MidiKeys kPadKeys{.manufacturer = "Acme", .model = "Pad", .receive = "Pad In", .send = "Pad Out"};

// Keeps the lines that contain the text anywhere, not just at their start; the search for " is "
// relies on that.
QStringList Lines(const QStringList& log, const QString& prefix) {
    return log.filter(prefix);
}

// Returns the backend's handle for the new source, which tests compare with the port a controller
// claims.
int32_t AddPad(FakeMidiBackend& backend) {
    return backend.AddSource(Endpoint("Acme", "Pad", "Pad In"));
}

TEST(MidiControllers, ABundleMustNameItsSourceByOneOfThreeKeys) {
    struct Row {
        MidiKeys keys;
        bool loaded;
    };
    // A send name by itself does not load the bundle, while any one of manufacturer, model or
    // receive name is enough.
    const Row rows[] = {
        {{}, false},
        {{.send = "Pad Out"}, false},
        {{.manufacturer = "", .model = "", .receive = "", .send = "Pad Out"}, false},
        {{.manufacturer = "Acme"}, true},
        {{.model = "Pad"}, true},
        {{.receive = "Pad In"}, true},
    };
    for (const Row& row : rows) {
        MidiRig rig;
        rig.AddBundle("Pad", "MPAD", row.keys);
        const QStringList log = rig.Start();
        EXPECT_EQ(rig.Controller("MPAD") != nullptr, row.loaded) << row.keys.send.value_or("-");
        const QStringList keys = Lines(log, QStringLiteral(" is "));
        // Just the first four lines are compared, because later lines of the log, such as "is a
        // match for", can contain " is " as well. They also fix the order in which the keys are
        // logged, and a key that was left out is still logged.
        EXPECT_EQ(
            keys.mid(0, 4),
            (QStringList{
                "--iiii-- MIDIManufacturer is " + QString::fromStdString(row.keys.manufacturer.value_or("")),
                "--iiii-- MIDIModel is " + QString::fromStdString(row.keys.model.value_or("")),
                "--iiii-- MIDIReceivePortName is " + QString::fromStdString(row.keys.receive.value_or("")),
                "--iiii-- MIDISendPortName is " + QString::fromStdString(row.keys.send.value_or(""))}));
        if (!row.loaded) {
            EXPECT_TRUE(log.contains(
                "--!!!!-- Unable to load all required values from the controller's Info.plist file"));
        }
    }
}

TEST(MidiControllers, SetsUpOneClientAndInputPortAndClaimsTheMatchingSourceAndDestination) {
    MidiRig rig;
    // Shares its manufacturer and model with the wanted source and comes first in the list, so the
    // receive name has to decide between them.
    const int32_t other = rig.backend->AddSource(Endpoint("Acme", "Pad", "Other In"));
    const int32_t source = AddPad(*rig.backend);
    const int32_t destination = rig.backend->AddDestination(Endpoint("Acme", "Pad", "Pad Out"));
    rig.AddBundle("Pad", "MPAD", kPadKeys);
    const QStringList log = rig.Start();
    DJControllerMIDI* pad = rig.Controller("MPAD");
    ASSERT_TRUE(pad);
    EXPECT_EQ(rig.backend->ClientName(), "Quendal");
    EXPECT_EQ(rig.backend->InputPortNames(), std::vector<std::string>{"Hardware Control Input"});
    EXPECT_EQ(rig.backend->OutputPortNames(), std::vector<std::string>{"Hardware Control Output"});
    EXPECT_EQ(pad->myMIDIReceiveEventsPort, source);
    EXPECT_EQ(pad->myMIDISendEventsEndpoint, destination);
    // Just the claimed source is connected, so packets from the other one do not reach the
    // program.
    EXPECT_EQ(rig.backend->ConnectedSources(), std::set<int32_t>{source});
    EXPECT_NE(source, other);
    EXPECT_TRUE(rig.backend->IsOpen());
    EXPECT_EQ(Names(rig.subsystem.Registry().Controllers), QStringList{"Pad@3"});
    for (const char* line :
         {"++++++++++++++++ Setting up MIDI Control ++++++++++++++++", "About to initialise MIDI Client",
          "Initialised MIDI Client with error of 0", "MIDI Client has 2 sources",
          "--iiii-- Checking MIDI event source 0 to see if it is a Pad",
          "--iiii-- Found MIDI EndPoint 0 with Manufacturer of Acme",
          "--iiii-- Found MIDI EndPoint 0 with Model of Pad",
          "--iiii-- Found MIDI EndPoint 0 with Name of Other In",
          "--iiii-- MIDI EndPoint 1 is a match for Pad",
          "--iiii-- Checking MIDI event target 0 to see if it is a Pad",
          "--iiii-- MIDI EndPoint 0 is a match for Pad"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(Lines(log, QStringLiteral("Created MIDI input port with handle of ")).size() == 1);
    // Source 0 and destination 0 give the same "is a match" line, and the one in the log belongs
    // to the destination. If source 0 had matched, the line would stand before the check of source
    // 1, so the position tells the two cases apart.
    EXPECT_FALSE(log.contains("--iiii-- MIDI EndPoint 0 is a match for Pad") &&
                 log.indexOf("--iiii-- MIDI EndPoint 0 is a match for Pad") <
                     log.indexOf("--iiii-- Checking MIDI event source 1 to see if it is a Pad"));
}

TEST(MidiControllers, TwoBundlesShareNoSourceAndTheFirstInitialisedTakesTheLowerIndex) {
    // Initialised last to first: B before A.
    for (const int devices : {1, 2}) {
        // A new rig for each pass, because claimed sources are remembered in shared state and
        // would carry over.
        MidiRig rig;
        std::vector<int32_t> sources;
        for (int i = 0; i < devices; ++i)
            sources.push_back(AddPad(*rig.backend));
        // Both bundles ask for the same model, so they compete for the same sources.
        rig.AddBundle("A", "MPDA", {.model = "Pad"});
        rig.AddBundle("B", "MPDB", {.model = "Pad"});
        const QStringList log = rig.Start();
        EXPECT_EQ(rig.Controller("MPDB")->myMIDIReceiveEventsPort, sources[0]);
        if (devices == 1) {
            // With one device, B has already taken the source. A finds that it matches, skips it
            // as claimed and is left without a receiver port.
            EXPECT_FALSE(rig.Controller("MPDA")->myMIDIReceiveEventsPort);
            EXPECT_EQ(Names(rig.subsystem.Registry().Controllers), QStringList{"B@3"});
            const qsizetype from = log.indexOf("--iiii-- Checking MIDI event source 0 to see if it is a A");
            EXPECT_EQ(
                log.mid(from + 4, 3),
                (QStringList{"--iiii-- MIDI EndPoint 0 is a match for A",
                             "--iiii-- We have already accounted for this endpoint, so skip it this time",
                             "--!!!!-- Couldn't find a MIDI event receiver port"}));
        } else {
            EXPECT_EQ(rig.Controller("MPDA")->myMIDIReceiveEventsPort, sources[1]);
            // The registry lists A before B although B was initialised first, so the order of
            // initialising does not show here.
            EXPECT_EQ(Names(rig.subsystem.Registry().Controllers), (QStringList{"A@3", "B@3"}));
        }
    }
}

TEST(MidiControllers, MatchesEachKeyExactlyAndAMissingPropertyOnlyByAnEmptyKey) {
    struct Row {
        const char* what;
        platform::midi::MidiEndpoint source;
        MidiKeys keys;
        bool matches;
    };
    // The keys a bundle gives must all match: in the second row the model is right, but the wrong
    // manufacturer is enough to turn the source down. The comparison is exact, so "pad" is not
    // "Pad".
    const Row rows[] = {
        {"all three",
         Endpoint("Acme", "Pad", "Pad In"),
         {.manufacturer = "Acme", .model = "Pad", .receive = "Pad In"},
         true},
        {"another manufacturer",
         Endpoint("Other", "Pad", "Pad In"),
         {.manufacturer = "Acme", .model = "Pad"},
         false},
        {"letter case counts", Endpoint("Acme", "pad", "Pad In"), {.model = "Pad"}, false},
        {"no name, empty key", Endpoint("Acme", "Pad", std::nullopt), {.model = "Pad"}, true},
        {"no name, a name key",
         Endpoint("Acme", "Pad", std::nullopt),
         {.model = "Pad", .receive = "Pad In"},
         false},
        {"no manufacturer", Endpoint(std::nullopt, "Pad", "Pad In"), {.manufacturer = "Acme"}, false},
    };
    for (const Row& row : rows) {
        MidiRig rig;
        rig.backend->AddSource(row.source);
        rig.AddBundle("Pad", "MPAD", row.keys);
        const QStringList log = rig.Start();
        // The controller object can be looked up even when nothing matched, and it is the optional
        // port that shows whether a source was claimed.
        EXPECT_EQ(rig.Controller("MPAD")->myMIDIReceiveEventsPort.has_value(), row.matches) << row.what;
        // A property the device does not have gets a log line of its own, whether or not the
        // source goes on to match.
        if (!row.source.name) {
            EXPECT_TRUE(log.contains("--iiii-- Found MIDI EndPoint 0 with no Name")) << row.what;
        }
        if (!row.source.manufacturer) {
            EXPECT_TRUE(log.contains("--iiii-- Found MIDI EndPoint 0 with no Manufacturer")) << row.what;
        }
    }
}

// The source side is settled first and the destination after it. Each row sets up the backend and
// the keys for one outcome, and the same checks then run on every row, with the failure line
// telling which outcome is due.
TEST(MidiControllers, SendNameRules) {
    struct Row {
        const char* what;
        MidiKeys keys;
        bool destination;   // the device has its destination
        int32_t portStatus; // CreateOutputPort's answer
        const char* line;   // the failure line, or nothing
        bool sourceClaimed;
    };
    // A null line stands for a controller that is expected to become active. In the first row the
    // device does have a destination, but with no send name in the bundle it is not claimed.
    const Row rows[] = {
        {"no send name", {.model = "Pad", .receive = "Pad In"}, true, 0, nullptr, true},
        {"sends", kPadKeys, true, 0, nullptr, true},
        {"no target at all", kPadKeys, false, 0, "--!!!!-- No MIDI targets found", true},
        {"no matching target",
         {.model = "Pad", .receive = "Pad In", .send = "Elsewhere"},
         true,
         0,
         "--!!!!-- Couldn't find the specified event target",
         true},
        {"output port fails", kPadKeys, true, -5, "--!!!!-- Error connecting Target 0 to output port: -5",
         true},
        {"source side finds nothing",
         {.model = "Pad", .receive = "Missing", .send = "Pad Out"},
         true,
         0,
         "--!!!!-- Couldn't find a MIDI event receiver port",
         false},
    };
    for (const Row& row : rows) {
        MidiRig rig;
        AddPad(*rig.backend);
        if (row.destination)
            rig.backend->AddDestination(Endpoint("Acme", "Pad", "Pad Out"));
        // The status has to be set before Start, because the output port is created while the
        // controllers are being initialised.
        rig.backend->SetOutputPortStatus(row.portStatus);
        rig.AddBundle("Pad", "MPAD", row.keys);
        const QStringList log = rig.Start();
        DJControllerMIDI* pad = rig.Controller("MPAD");
        // The rig holds a single bundle, so a count of 1 means that its controller came through
        // initialisation.
        const bool active = rig.subsystem.Registry().Controllers->Count() == 1;
        EXPECT_EQ(active, row.line == nullptr) << row.what;
        if (row.line) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.line))) << row.what;
        }
        EXPECT_EQ(pad->myMIDIReceiveEventsPort.has_value(), row.sourceClaimed) << row.what;
        // The source stays claimed after a later failure (the tidy-up closes the client, no
        // MIDI controller being left).
        EXPECT_EQ(rig.Support().UsedMIDIReceiveEndpointHandles.value_or(std::set<int32_t>()).size(),
                  row.sourceClaimed ? 1u : 0u)
            << row.what;
        // A single failed controller leaves no MIDI controller behind, and the client is then
        // closed, so it stays open in the successful rows alone.
        EXPECT_EQ(rig.backend->IsOpen(), row.line == nullptr) << row.what;
        // Without a source the controller gives up before it looks at any target.
        if (!row.sourceClaimed) {
            EXPECT_TRUE(Lines(log, QStringLiteral("Checking MIDI event target")).isEmpty()) << row.what;
        }
        // Sending needs both a send name and a controller that became active. A controller with no
        // send name is active and receives, but has neither a destination nor an output port.
        const bool sends = row.keys.send && row.line == nullptr;
        EXPECT_EQ(pad->myMIDISendEventsEndpoint.has_value(), sends) << row.what;
        EXPECT_EQ(rig.backend->OutputPortNames().size(), sends ? 1u : 0u) << row.what;
        // Also called on controllers that failed or cannot send: it must answer false and leave
        // the backend's list of packets empty.
        EXPECT_EQ(pad->MIDI_SendPacket(0, 1, 60, std::vector<int64_t>{127}), sends) << row.what;
        EXPECT_EQ(rig.backend->Sent().size(), sends ? 1u : 0u) << row.what;
    }
}

TEST(MidiControllers, FailedSetUpFailsEveryControllerAndTheTidyUpClosesTheClientHarmlessly) {
    struct Row {
        const char* what;
        int32_t openStatus;
        bool sources;
        bool matching;
        int closeCalls;
        const char* infoLine;
    };
    // The first two rows fail in the shared set-up. In the third the set-up works, but the one
    // source has model "Other" and both bundles ask for "Pad", so each controller fails by itself.
    const Row rows[] = {
        {"no sequencer", -2, true, true, 1, "MidiClient Init failed: -2"},
        {"no source", 0, false, true, 2, "MIDI Client has 0 sources"},
        {"no controller left", 0, true, false, 1, nullptr},
    };
    for (const Row& row : rows) {
        MidiRig rig;
        rig.backend->SetOpenStatus(row.openStatus);
        if (row.sources)
            rig.backend->AddSource(Endpoint("Acme", "Other", "Other In"));
        rig.AddBundle("A", "MPDA", {.model = "Pad"});
        rig.AddBundle("B", "MPDB", {.model = row.matching ? "Other" : "Pad"});
        const QStringList log = rig.Start();
        if (row.matching) {
            // Both controllers report the failed set-up, yet the heading checked next appears
            // once: the set-up is tried a single time and its failure holds for the second
            // controller too.
            EXPECT_EQ(Lines(log, QStringLiteral("--!!!!-- Unable to initialise the MIDI manager")).size(), 2)
                << row.what;
        }
        EXPECT_EQ(Lines(log, QStringLiteral("++++++++++++++++ Setting up MIDI Control")).size(), 1)
            << row.what;
        if (row.infoLine) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.infoLine))) << row.what;
        }
        EXPECT_FALSE(rig.backend->IsOpen()) << row.what;
        // CloseCalls counts every request to close, while ClosesOfOpenClient counts those that
        // found a client open. With no source there are 2 calls but 1 real close, so the extra
        // call had nothing left to do. When opening failed, no call finds an open client.
        EXPECT_EQ(rig.backend->CloseCalls(), row.closeCalls) << row.what;
        EXPECT_EQ(rig.backend->ClosesOfOpenClient(), row.openStatus == 0 ? 1 : 0) << row.what;
        EXPECT_TRUE(rig.backend->InputPortNames().empty()) << row.what;
    }
}

// The status byte is 0x80 plus 16 times the type plus the channel. Type 3 on channel 2 gives 0x80
// + 0x30 + 2 = 0xB2, and type 6 on channel 15 gives 0x80 + 0x60 + 15 = 0xEF. The first data byte
// and the further ones follow unchanged.
TEST(MidiControllers, PacketsSentAreTheStatusAndTheBytesGivenAndNothingOutOfRange) {
    MidiRig rig;
    AddPad(*rig.backend);
    rig.backend->AddDestination(Endpoint("Acme", "Pad", "Pad Out"));
    rig.AddBundle("Pad", "MPAD", kPadKeys);
    rig.Start();
    DJControllerMIDI* pad = rig.Controller("MPAD");
    struct Row {
        int64_t channel, type, first;
        std::vector<int64_t> further;
        std::vector<uint8_t> sent; // empty: refused
    };
    // Channels run from 0 to 15 and types from 0 to 7. Type 7 takes larger data bytes than the
    // other types, as 0xF7 is sent, but 256 and -1 do not fit in a byte and are refused.
    const Row rows[] = {
        {0, 1, 60, {127}, {0x90, 0x3C, 0x7F}},
        {2, 3, 7, {}, {0xB2, 0x07}},
        {0, 7, 0, {1, 2, 3}, {0xF0, 0x00, 0x01, 0x02, 0x03}},
        {15, 6, 127, {127}, {0xEF, 0x7F, 0x7F}},
        {0, 7, 0x7D, {0xF7}, {0xF0, 0x7D, 0xF7}},
        {16, 1, 60, {127}, {}}, // would be polyphonic pressure on channel 0
        {-1, 1, 60, {127}, {}},
        {0, 8, 60, {127}, {}},
        {0, -1, 60, {127}, {}},
        {0, 1, 128, {127}, {}}, // a data byte of a channel message has 7 bits
        {0, 1, 60, {200}, {}},
        {0, 7, 0, {256}, {}},
        {0, 7, -1, {}, {}},
    };
    for (const Row& row : rows) {
        const size_t before = rig.backend->Sent().size();
        // A new capture for each row, so that the single refusal line counted below belongs to
        // this call.
        ConsoleCapture console;
        const bool sent = pad->MIDI_SendPacket(row.channel, row.type, row.first, row.further);
        EXPECT_EQ(sent, !row.sent.empty()) << row.channel << " " << row.type << " " << row.first;
        const auto packets = rig.backend->Sent();
        if (row.sent.empty()) {
            EXPECT_EQ(packets.size(), before);
            EXPECT_EQ(Lines(Texts(console), QStringLiteral("--iiii-- MIDI_SendPacket sent nothing")).size(),
                      1);
        } else {
            // Stops here when no packet was added, because back() would then look at an older
            // packet, or at nothing in the first row.
            ASSERT_EQ(packets.size(), before + 1);
            EXPECT_EQ(packets.back().bytes, row.sent);
            EXPECT_EQ(packets.back().destination, *pad->myMIDISendEventsEndpoint);
            EXPECT_EQ(packets.back().port, *pad->myMIDISendEventsPort);
        }
    }
}

TEST(MidiControllers, ScriptsSendThroughBothForms) {
    MidiRig rig;
    AddPad(*rig.backend);
    rig.backend->AddDestination(Endpoint("Acme", "Pad", "Pad Out"));
    // The array has three elements, 0 to 2, and they become the three bytes after the first data
    // byte. The last call passes text where a number belongs: it answers False, and the script
    // carries on.
    rig.AddBundle("Pad", "MPAD", kPadKeys,
                  {{"ReceiveEvent", "Dim bytes(2) As Integer\r"
                                    "bytes(0) = 1\rbytes(1) = 2\rbytes(2) = 3\r"
                                    "DebugLog(\"one \" & CStr(MIDI_SendPacket(0, 1, 60, 127)))\r"
                                    "DebugLog(\"array \" & CStr(MIDI_SendPacketArray(0, 7, 0, bytes)))\r"
                                    "DebugLog(\"text \" & CStr(MIDI_SendPacket(0, 1, 60, \"x\")))"}});
    rig.Start();
    // The packet is just a trigger for ReceiveEvent; the script does not look at its values.
    ASSERT_TRUE(rig.backend->Inject(*rig.Controller("MPAD")->myMIDIReceiveEventsPort, {0x90, 1, 2}));
    const QStringList log = rig.Dispatch();
    EXPECT_EQ(Lines(log, QStringLiteral("--ssss-- ")),
              (QStringList{"--ssss-- one True", "--ssss-- array True", "--ssss-- text False"}));
    const auto packets = rig.backend->Sent();
    // Two packets for three calls: the one with the text argument sent nothing.
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].bytes, (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
    EXPECT_EQ(packets[1].bytes, (std::vector<uint8_t>{0xF0, 0x00, 1, 2, 3}));
}

// A rig with one working controller, Pad, and one that fails after claiming its source, Knobs. The
// constructor starts it, so tests can inject packets straight away. Both scripts log what they
// receive, so a packet that wrongly reached the failed controller would show up in the log.
struct MidiInput : ::testing::Test {
    MidiInput() {
        source = AddPad(*rig.backend);
        otherSource = rig.backend->AddSource(Endpoint("Acme", "Knobs", "Knobs In"));
        rig.AddBundle("Pad", "MPAD", {.model = "Pad"}, {{"ReceiveEvent", kLoggingReceiveEvent}});
        // Claims the knobs' source, then fails in its Initialise script.
        rig.AddBundle("Knobs", "MKNB", {.model = "Knobs"},
                      {{"ReceiveEvent", kLoggingReceiveEvent}, {"Initialise", "Initialised = False"}});
        rig.Start();
    }
    // What the script logged for these packets.
    QStringList Received(const std::vector<std::vector<uint8_t>>& packets, int32_t from = 0) {
        // All packets are queued before the single Dispatch, so the order of the runs can be seen.
        // A `from` of 0 stands for the pad's source, because a default argument cannot name a
        // member.
        for (const auto& packet : packets)
            EXPECT_TRUE(rig.backend->Inject(from ? from : source, packet));
        // Keeps the script's own log lines and drops those of the program.
        return Lines(rig.Dispatch(), QStringLiteral("--ssss-- "));
    }
    MidiRig rig;
    int32_t source = 0;
    int32_t otherSource = 0;
};

TEST_F(MidiInput, EachPacketIsOneRunWithItsSixValues) {
    struct Row {
        std::vector<uint8_t> packet;
        QStringList logged;
    };
    // The values are the low four bits of the status, its next three bits, two data bytes, the
    // length and a block handle. 0x93 0x3C 0x64 gives 3, 1, 60, 100 and length 3. Data bytes a
    // packet does not have read as 0, and packets this short have handle 0.
    const Row rows[] = {
        {{0x93, 0x3C, 0x64}, {"--ssss-- got 3 1 60 100 3 0"}},
        {{0xF8}, {"--ssss-- got 8 7 0 0 1 0"}},
        {{0xC5, 0x0A}, {"--ssss-- got 5 4 10 0 2 0"}},
        {{0x40, 0x01, 0x02}, {"--ssss-- got 0 4 1 2 3 0"}}, // bit 7 is not looked at
    };
    for (const Row& row : rows)
        EXPECT_EQ(Received({row.packet}), row.logged);
}

TEST_F(MidiInput, APacketOfFourBytesOrMoreIsHandedOverWholeUntilItsRunEnds) {
    // Six bytes do not fit in the two data values, so the script also gets a handle to a block
    // holding the whole packet, and logs what it reads there as a second line.
    const QStringList logged = Received({{0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7}});
    ASSERT_EQ(logged.size(), 2);
    const QStringList values = logged[0].split(' ');
    // The line splits into the log mark, the word "got" and the six values, so the values start at
    // index 2 and the handle is at 7.
    ASSERT_EQ(values.size(), 8);
    EXPECT_EQ(values.mid(2, 5), (QStringList{"0", "7", "125", "1", "6"}));
    const int32_t handle = values[7].toInt();
    EXPECT_NE(handle, 0);
    // The block starts with the status byte: 240 is 0xF0, 125 is 0x7D and 247 is 0xF7.
    EXPECT_EQ(logged[1], "--ssss-- block 240 125 1 2 3 247");
    // The block is released once the run is over, so a script cannot keep the handle for a later
    // event.
    EXPECT_EQ(rig.Controller("MPAD")->ScriptMemoryBlocks->State(handle),
              ScriptMemoryBlockRegistry::HandleState::Released);
}

TEST_F(MidiInput, PacketsRunInTheOrderTheyArrivedFromAnyThreadOnlyOnTheMainThread) {
    EXPECT_EQ(
        Received({{0x90, 1, 1}, {0x90, 2, 2}, {0x90, 3, 3}}),
        (QStringList{"--ssss-- got 0 1 1 1 3 0", "--ssss-- got 0 1 2 2 3 0", "--ssss-- got 0 1 3 3 3 0"}));
    // Nothing runs on the thread that hands the packets over: they wait for the main thread.
    std::thread reader([this] {
        for (uint8_t note = 0; note < 100; ++note)
            rig.backend->Inject(source, {0x90, note, 1});
    });
    // The thread is joined before Dispatch, so all 100 packets are already queued and the main
    // thread is the one that runs them. Their order must be the order of injection.
    reader.join();
    QStringList expected;
    for (int note = 0; note < 100; ++note)
        expected << QStringLiteral("--ssss-- got 0 1 %1 1 3 0").arg(note);
    EXPECT_EQ(Lines(rig.Dispatch(), QStringLiteral("--ssss-- ")), expected);
}

TEST_F(MidiInput, AFailedControllersSourceStaysConnectedAndItsPacketsAreIgnored) {
    // A failing Initialise script does not undo the claim: the source stays connected, and the
    // client stays open for the pad.
    EXPECT_EQ(rig.backend->ConnectedSources(), (std::set<int32_t>{source, otherSource}));
    EXPECT_EQ(Names(rig.subsystem.Registry().Controllers), QStringList{"Pad@3"});
    EXPECT_TRUE(rig.backend->IsOpen());
    // Received also expects each Inject to succeed, so the packet was taken in and then had no
    // effect.
    EXPECT_EQ(Received({{0x90, 1, 1}}, otherSource), QStringList());
}

TEST_F(MidiInput, AnUnpluggedDeviceReleasesItsHeldButtons) {
    DJControllerMIDI& pad = *rig.Controller("MPAD");
    const platform::script::Value button =
        platform::script::IntegerValue(platform::script::TypeKind::Int32, 7);
    pad.SetButtonIsDown(button, true);
    EXPECT_TRUE(pad.ButtonIsDown(button));
    rig.backend->Unplug(otherSource); // the failed controller's device: nothing of the pad's changes
    // The queue is emptied after each unplug and before the button is read. Without this the check
    // that follows would pass even if the notice were about to release the button wrongly.
    rig.Dispatch();
    EXPECT_TRUE(pad.ButtonIsDown(button));
    rig.backend->Unplug(source);
    rig.Dispatch();
    EXPECT_FALSE(pad.ButtonIsDown(button));
}

TEST_F(MidiInput, PacketsStillQueuedWhenTheClientClosesAreDropped) {
    // No Dispatch follows yet, so the packet is still waiting in the queue when the client closes.
    ASSERT_TRUE(rig.backend->Inject(source, {0x90, 1, 1}));
    rig.Support().MIDIHardwareControlClient.Close();
    // The second Close finds nothing open and must do no harm, so one real close is counted.
    rig.Support().MIDIHardwareControlClient.Close();
    EXPECT_EQ(rig.backend->ClosesOfOpenClient(), 1);
    // After the close the backend has no one to deliver to, and Inject answers false.
    EXPECT_FALSE(rig.backend->Inject(source, {0x90, 1, 1}));
    EXPECT_EQ(Lines(rig.Dispatch(), QStringLiteral("--ssss-- ")), QStringList());
}

TEST(MidiPacketValues, ShortPacketsReadNothingPastTheirEnd) {
    using Port = DJControllerMIDIHardwareControlInputPort;
    // The five values are the two parts of the status, two data bytes and the length. An empty
    // packet has no status byte to read, so everything is 0, the length included.
    EXPECT_EQ(Port::PacketValues({}), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
    const uint8_t one[] = {0xF8};
    // 0xF8 splits into 8 and 7, the two absent data bytes read as 0 and the length is 1.
    EXPECT_EQ(Port::PacketValues(std::span(one, 1)), (std::array<int32_t, 5>{8, 7, 0, 0, 1}));
}

} // namespace

namespace {

// The script presses play on deck 1 when its first value is 3 and logs after that. The call into
// the deck is where the second packet comes in, so it arrives while the first run is still in
// progress.
TEST(MidiInputDeferred, APacketArrivingDuringARunWaitsForItAndKeepsItsBlockUntilItsOwnRunEnds) {
    testsupport::FakeRack rack;
    rack.Deck(1).trackCount = 1;
    MidiRig rig;
    const int32_t source = AddPad(*rig.backend);
    rig.AddBundle(
        "Pad", "MPAD", {.model = "Pad"},
        {{"ReceiveEvent", std::string("If inParam1 = 3 Then\r  CDPlayer_PlayPauseCDPlayer(1)\rEnd If\r") +
                              kLoggingReceiveEvent}});
    rig.Start();
    // The deck's action arrives during the first packet's run, and with it a second packet.
    const std::vector<uint8_t> sysEx = {0xF0, 0x7D, 0x05, 0xF7};
    // Makes the second packet arrive just once, however often the deck is called. It is asserted
    // further down, since otherwise the test could pass without a packet ever arriving during a
    // run.
    bool delivered = false;
    rack.Deck(1).onCall = [&](const std::string& call) {
        if (call == "PlayPauseSong" && !delivered) {
            delivered = true;
            const std::span<const uint8_t> packets[] = {sysEx};
            // Handed directly to the input port, on the thread that is running the script at that
            // moment.
            rig.Support().MIDIHardwareControlInputPort->Event_Read(source, packets);
        }
    };
    ASSERT_TRUE(rig.backend->Inject(source, {0x93, 0x3C, 0x64}));
    const QStringList logged = Lines(rig.Dispatch(), QStringLiteral("--ssss-- "));
    ASSERT_TRUE(delivered);
    ASSERT_EQ(logged.size(), 3);
    // The second packet arrived before the script had logged the first. If its run had been nested
    // in the first one, its line would stand here instead.
    EXPECT_EQ(logged[0], "--ssss-- got 3 1 60 100 3 0");
    // The second packet has 0 as its first value, so its run does not press play again. Its four
    // bytes are enough to be given a block.
    EXPECT_TRUE(logged[1].startsWith("--ssss-- got 0 7 125 5 4 ")) << logged[1].toStdString();
    // The contents are still readable in the second packet's own run, so the end of the first run
    // did not release its block.
    EXPECT_EQ(logged[2], "--ssss-- block 240 125 5 247");
    // The handle is the last value of the "got" line, and by now its own run has ended too, so the
    // block must be released.
    const int32_t handle = logged[1].split(' ').last().toInt();
    EXPECT_EQ(rig.Controller("MPAD")->ScriptMemoryBlocks->State(handle),
              ScriptMemoryBlockRegistry::HandleState::Released);
}

} // namespace
