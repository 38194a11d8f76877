// The MIDI jog gate: MIDI controllers send a jog tick per wheel step, faster than the deck's
// jog timer works them off; a tick coming less than 100 ms after the one that started the
// deck's timer of its kind is dropped.
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "core/Exceptions.h"
#include "roles/rack/Rack.h"

namespace {

constexpr int32_t kMaxJogDecks = 16;
constexpr double kGateMicroseconds = 100'000;

} // namespace

void DJControllerMIDI::InitialiseMIDIJogWheelMovement(int32_t decks) {
    if (decks < 0 || decks > kMaxJogDecks)
        throw OutOfBoundsException(QStringLiteral("MIDI jog-wheel movement for %1 decks").arg(decks));
    // Entry `decks` keeps what it held: it is cleared only when the arrays grow to it.
    const size_t count = size_t(decks) + 1;
    for (std::vector<double>* times :
         {&lastJogWheelTrackSearchMovementTimes, &lastJogWheelPitchBendMovementTimes}) {
        times->resize(count, 0);
        std::fill(times->begin(), times->end() - 1, 0);
    }
}

void DJControllerMIDI::ProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment,
                                              double timeReceived, int32_t mode) {
    std::vector<double>* times = mode == 0   ? &lastJogWheelTrackSearchMovementTimes
                                 : mode == 1 ? &lastJogWheelPitchBendMovementTimes
                                             : nullptr;
    // No deck control and no time entry: nothing to gate the tick against, so it is ignored.
    if (times == nullptr || deck < 1 || deck > 4 || size_t(deck) >= times->size())
        return;
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || rack->Checked<RackDeck>(RackControls::CDPlayer, deck).Hidden())
        return;
    const Timer* timer =
        mode == 0
            ? static_cast<const Timer*>(Registry().DJControllerJogWheelTrackSearchTimers[size_t(deck)].get())
            : Registry().DJControllerJogWheelPitchBendTimers[size_t(deck)].get();
    if (timer == nullptr)
        return;
    // Written so that a time that is not a number is dropped rather than let every later tick pass.
    if (!(timeReceived - (*times)[size_t(deck)] >= kGateMicroseconds))
        return;
    const bool starts = timer->Mode() == Timer::ModeOff;
    DJController::ProcessJogWheelCommand(deck, elementID, increment, timeReceived, mode);
    if (starts && timer->Mode() != Timer::ModeOff)
        (*times)[size_t(deck)] = timeReceived;
}
