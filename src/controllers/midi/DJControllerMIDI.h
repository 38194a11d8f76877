#pragma once
// A hardware DJ controller that talks MIDI. Its bundle names the device's source (and, to
// light the hardware, its destination) by manufacturer, model and port name; Initialise claims
// the first matching source no other controller has claimed and connects it to the shared input
// port, and with a send name claims a destination and makes the controller's own output port.
// Claims last for the run. The scripts send packets back with MIDI_SendPacket, and pass jog
// ticks through a gate that drops ticks coming too soon after the one that started a deck's jog
// timer.
#include "controllers/DJController.h"
#include "midi/MidiBackend.h"

#include <optional>

class DJControllerMIDISupport;

class DJControllerMIDI : public DJController {
public:
    using DJController::DJController;

    const ControllerInterface& Interface() const override;

    // Also reads ControllerMIDIManufacturer, -Model, -ReceivePortName and -SendPortName; false
    // when the first three are all empty.
    bool LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) override;
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;
    bool Initialise() override;
    // The registry's MIDI tidy-up, when any MIDI controller was made.
    static void TidyUpAfterInitialisingControllers(DJControllerRegistry& registry);

    // One packet to the controller's destination: status = type x 16 + channel + 128, the first
    // data byte, then `further`. False, with nothing sent, without a destination, or (after a
    // "--iiii--" line) for a channel outside 0-15, a type outside 0-7, a byte outside 0-255 or,
    // for types 0-6 (channel messages), a data byte above 127.
    bool MIDI_SendPacket(int64_t channel, int64_t type, int64_t firstByte, std::span<const int64_t> further);

    // Sizes the jog gate's time arrays for decks 0..decks and clears entries 0..decks-1.
    // Outside 0-16 the script ends with an out-of-bounds error.
    void InitialiseMIDIJogWheelMovement(int32_t decks);
    // The shared queueing of jog ticks, behind the gate: a tick less than 100,000 us after the
    // tick that last started that deck's timer of that kind is dropped. A deck outside 1-4 or
    // outside the arrays is ignored.
    void ProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment, double timeReceived,
                                int32_t mode) override;

    QString MIDIManufacturer;
    QString MIDIModel;
    QString MIDIReceivePortName;
    QString MIDISendPortName;
    // Handles of the claimed source, of the controller's own output port and of the claimed
    // destination; nothing until Initialise has them.
    std::optional<int32_t> myMIDIReceiveEventsPort;
    std::optional<int32_t> myMIDISendEventsPort;
    std::optional<int32_t> myMIDISendEventsEndpoint;
    // Microseconds of the tick that last started each deck's track-search and pitch-bend jog
    // timers, by deck number; empty until InitialiseMIDIJogWheelMovement.
    std::vector<double> lastJogWheelTrackSearchMovementTimes;
    std::vector<double> lastJogWheelPitchBendMovementTimes;

private:
    DJControllerMIDISupport& Support() const;
    // Logs the endpoint's three texts and tells whether it matches; `nameKey` is the name it
    // must have (empty: any).
    bool Matches(const platform::midi::MidiEndpoint& endpoint, size_t index, const QString& nameKey) const;
    bool ClaimSource();
    // 1 claimed, 0 none found, -1 failed (logged).
    int ClaimDestination();
};
