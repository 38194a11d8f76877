#pragma once
// MIDI controllers loaded from bundles written for the test, started as the program starts
// them, over the fake MIDI backend; the main event queue dispatched by the test.
#include "controllers/LoaderFixture.h"

#include "controllers/DJControllerSubsystem.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "controllers/midi/DJControllerMIDISupport.h"
#include "midi/FakeMidiBackend.h"

#include <QStringList>

namespace controllertest {

// A MIDI bundle's four keys; nothing leaves a key out.
struct MidiKeys {
    std::optional<std::string> manufacturer;
    std::optional<std::string> model;
    std::optional<std::string> receive;
    std::optional<std::string> send;
};

// A ReceiveEvent script that logs "--ssss-- got " and the six values; for a packet handed over
// whole also "block" and its bytes in decimal.
extern const char kLoggingReceiveEvent[];

class MidiRig {
public:
    MidiRig();

    // Writes the bundle "<name>.plugin" with an Initialise script that succeeds and the given
    // scripts besides.
    void AddBundle(const std::string& name, const std::string& identity, const MidiKeys& keys,
                   std::map<std::string, std::string> scripts = {});
    // Loads and initialises every controller; the log of both.
    QStringList Start();
    // The MIDI controller of that identity, active or not; null when it was not loaded.
    DJControllerMIDI* Controller(const std::string& identity);
    // Hands out what the backend posted; the log of the runs it made.
    QStringList Dispatch();
    DJControllerMIDISupport& Support() { return *subsystem.Registry().MIDISupport; }

    LoaderFolders folders;
    std::shared_ptr<platform::midi::FakeMidiBackend> backend;
    DJControllerSubsystem subsystem;
};

platform::midi::MidiEndpoint Endpoint(std::optional<std::string> manufacturer,
                                      std::optional<std::string> model, std::optional<std::string> name);

} // namespace controllertest
