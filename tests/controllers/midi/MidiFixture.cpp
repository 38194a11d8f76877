/*
 * Builds MIDI controller bundles on disk, then loads, initialises and drives them through the real
 * subsystem, with a fake backend in place of hardware. Bundles have to be added before Start,
 * which loads what the plug-in folder holds at that moment. Start and Dispatch each capture the
 * console for their own duration, so each returns just the lines logged during that call.
 */
#include "MidiFixture.h"

#include "controllers/ControllerFixture.h"
#include "tasks/EventQueue.h"

#include <QRegularExpression>

using namespace testsupport;

namespace controllertest {

namespace {

// The set-up's lines go to the information log, which reaches the console only with
// QUENDAL_TRACE set before its first line: set as this binary starts.
const bool kTraceOn = qputenv("QUENDAL_TRACE", "1");

// The console's lines, the controller log's without their interval (the information log's
// have none).
QStringList Lines(const ConsoleCapture& console) {
    // Strips the digits, colon and space at the start of a line, so "12: --ssss-- got" becomes
    // "--ssss-- got" and expectations do not depend on timing.
    static const QRegularExpression interval(QStringLiteral("^\\d+: "));
    QStringList lines;
    for (QString line : console.Lines())
        lines << line.remove(interval);
    return lines;
}

} // namespace

// A zero inParam6 means there is no block to read. The loop's upper bound is inclusive, hence the
// - 1: a block of 240, 1, 247 runs i from 0 to 2 and logs "block 240 1 247".
const char kLoggingReceiveEvent[] =
    "DebugLog(\"got \" & inParam1 & \" \" & inParam2 & \" \" & inParam3 & \" \" & inParam4 & \" \" & "
    "inParam5 & "
    "\" \" & inParam6)\r"
    "If inParam6 <> 0 Then\r"
    "  Dim bytes As String = \"block\"\r"
    "  Dim i As Integer\r"
    "  For i = 0 To MemoryBlock_GetMemoryBlockSizeFromHash(inParam6) - 1\r"
    "    bytes = bytes & \" \" & CStr(MemoryBlock_GetUInt8Value(inParam6, i))\r"
    "  Next\r"
    "  DebugLog(bytes)\r"
    "End If";

MidiRig::MidiRig()
    : backend(std::make_shared<platform::midi::FakeMidiBackend>()), subsystem(folders.Folders()) {
    // Put in the registry before anything is loaded, so controllers find the support that uses the
    // fake; the rig shares that backend with the test.
    subsystem.Registry().MIDISupport = std::make_unique<DJControllerMIDISupport>(backend);
}

void MidiRig::AddBundle(const std::string& name, const std::string& identity, const MidiKeys& keys,
                        std::map<std::string, std::string> scripts) {
    FixtureBundle bundle{.className = "DJControllerMIDI", .identity = identity, .name = name};
    const std::pair<const char*, const std::optional<std::string>*> entries[] = {
        {"ControllerMIDIManufacturer", &keys.manufacturer},
        {"ControllerMIDIModel", &keys.model},
        {"ControllerMIDIReceivePortName", &keys.receive},
        {"ControllerMIDISendPortName", &keys.send}};
    // An absent key is left out of the plist, while a present but empty string is still written.
    for (const auto& [key, value] : entries)
        if (*value)
            bundle.info.emplace_back(key, PlistString(**value));
    // emplace leaves an existing entry alone, so a test that passes its own Initialise script
    // keeps it.
    scripts.emplace("Initialise", "Initialised = True");
    bundle.scripts = std::move(scripts);
    WriteControllerBundle(folders.UserPlugIns() / (name + ".plugin"), bundle);
}

QStringList MidiRig::Start() {
    ConsoleCapture console;
    subsystem.LoadAllDJControllers();
    subsystem.InitialiseAllDJControllers();
    return Lines(console);
}

// The first controller with the identity ends the search; if it is of another class, the cast
// makes the result null.
DJControllerMIDI* MidiRig::Controller(const std::string& identity) {
    const auto& all = subsystem.Registry().AllControllers;
    if (all)
        for (size_t i = 0; i < all->Count(); ++i)
            if (all->ValueAt(i).ControllerUniqueID.toStdString() == identity)
                return dynamic_cast<DJControllerMIDI*>(&all->ValueAt(i));
    return nullptr;
}

QStringList MidiRig::Dispatch() {
    ConsoleCapture console;
    platform::tasks::MainEventQueue().dispatchPending();
    return Lines(console);
}

platform::midi::MidiEndpoint Endpoint(std::optional<std::string> manufacturer,
                                      std::optional<std::string> model, std::optional<std::string> name) {
    return {0, std::move(manufacturer), std::move(model), std::move(name)};
}

} // namespace controllertest
