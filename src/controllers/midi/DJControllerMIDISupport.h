#pragma once
// What every MIDI controller shares: the program's one MIDI client "Quendal" and its one input
// port "Hardware Control Input", to which each controller connects the source it claimed; the
// MIDI controllers by identity; and the sources and destinations claimed so far, so that no two
// controllers ever share one. One object per run, held by the controllers' registry; the first
// MIDI controller's Initialise sets it up, once.
#include "controllers/DJControllerRegistry.h"
#include "midi/MidiClient.h"

#include <memory>
#include <optional>
#include <set>

class DJControllerMIDIHardwareControlInputPort;

class DJControllerMIDISupport {
public:
    explicit DJControllerMIDISupport(std::shared_ptr<platform::midi::MidiBackend> backend);
    ~DJControllerMIDISupport();

    // The registry's, made over the ALSA sequencer when it has none yet.
    static DJControllerMIDISupport& Of(DJControllerRegistry& registry);

    // Opens the client and makes the input port; the outcome is left in
    // MIDISupportWasInitialisedSuccessfully, the steps in the information log.
    void InitialiseMIDISupport();
    // After every controller was initialised: closes the client when set-up failed or no MIDI
    // controller is left. Support is not set up again in this run.
    void TidyUpAfterInitialisingControllers();

    platform::midi::MidiClient MIDIHardwareControlClient;
    std::unique_ptr<DJControllerMIDIHardwareControlInputPort> MIDIHardwareControlInputPort;
    // UniqueID -> DJControllerMIDI; nil until the first MIDI controller is registered.
    std::optional<ControllerDictionary> MIDIControllers;
    bool MIDISupportHasBeenInitialised = false;
    bool MIDISupportWasInitialisedSuccessfully = false;
    // The handles of the claimed sources and destinations; never made smaller.
    std::optional<std::set<int32_t>> UsedMIDIReceiveEndpointHandles;
    std::optional<std::set<int32_t>> UsedMIDISendEndpointHandles;
};
