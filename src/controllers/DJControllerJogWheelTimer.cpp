#include "controllers/DJControllerJogWheelTimer.h"

#include "controllers/DJControllerActions.h"
#include "core/ModLogging.h"
#include "core/RuntimeException.h"
#include "roles/rack/Rack.h"
#include "subsystems/ModDJControllers.h"

#include <algorithm>
#include <limits>

namespace {

// Runs one step of a timer's action. An error raised by a control the step reaches must not
// cross the event loop, where it would end the program: it goes to the trace hook, and the
// pass goes on.
template <class Step>
void Guarded(const Step& step) {
    try {
        step();
    } catch (const RuntimeException& error) {
        ModLogging::LogInfoEvent(QStringLiteral("A jog-wheel timer's action failed: ") + error.Message());
    }
}

int32_t HeldToInteger(int64_t amount) {
    return int32_t(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

} // namespace

DJControllerJogWheelTimer::DJControllerJogWheelTimer(int deck) : ChannelIndex(deck) {
    SetMode(ModeOff);
    SetPeriod(0);
}

void DJControllerJogWheelTimer::Event_Action() {
    ProcessStack();
}

void DJControllerJogWheelTimer::Action_MoveByAmount(int32_t, int) {}

void DJControllerJogWheelTimer::Action_Stop(int) {}

void DJControllerJogWheelTimer::MoveBy(int64_t amount) {
    Guarded([&] { Action_MoveByAmount(HeldToInteger(amount), ChannelIndex); });
}

void DJControllerJogWheelTimer::ProcessStack() {
    while (!CommandStack.empty()) {
        const DJControllerJogWheelCommand command = std::move(CommandStack.front());
        CommandStack.pop_front();
        if (LastProcessedCommandMicroseconds == -1) {
            // The first tick of a pass moves at once, with its own increment.
            LastProcessedCommandMicroseconds = command.TimeReceived;
            MoveBy(command.Increment);
        } else if (command.TimeReceived - LastProcessedCommandMicroseconds < kMergeWindowUs) {
            NextMovementAmount += command.Increment;
        } else {
            NextMovementAmount += command.Increment;
            const int64_t amount = NextMovementAmount;
            NextMovementAmount = 0;
            LastProcessedCommandMicroseconds = command.TimeReceived;
            MoveBy(amount);
        }
    }
    if (NextMovementAmount != 0) {
        const int64_t amount = NextMovementAmount;
        NextMovementAmount = 0;
        MoveBy(amount);
    }
    Guarded([&] { Action_Stop(ChannelIndex); });
}

void DJControllerJogWheelTrackSearchTimer::Action_MoveByAmount(int32_t amount, int deck) {
    DJControllerActions::Shared_JogWheel_MoveByAmount(amount, deck, 1);
}

void DJControllerJogWheelTrackSearchTimer::Action_Stop(int deck) {
    DJControllerActions::Shared_JogWheel_Stop(deck);
}

void DJControllerJogWheelPitchBendTimer::Action_MoveByAmount(int32_t amount, int deck) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !DJControllerActions::Shared_CDPlayer_NotLockedWhilstLoading(deck))
        return;
    RackDeck& player = rack->Checked<RackDeck>(RackControls::CDPlayer, deck);
    if (player.PitchBendMode() == 0) {
        // The first movement of a bend only chooses its direction.
        if (amount < 0)
            player.StartPitchBendDown();
        else
            player.StartPitchBendUp();
        PitchBendAmount = 0;
        myDJControllerJogWheelPitchBendStopTimer =
            std::make_unique<DJControllerJogWheelPitchBendStopTimer>(ChannelIndex);
        return;
    }
    const double old = PitchBendAmount;
    PitchBendAmount = std::clamp(old + amount / kDegreesPerFullBend, -1.0, 1.0);
    if (old >= 0 && PitchBendAmount < 0) {
        player.EndPitchBendUp();
        player.StartPitchBendDown();
    } else if (old <= 0 && PitchBendAmount > 0) {
        player.EndPitchBendDown();
        player.StartPitchBendUp();
    }
    const double bend = PitchBendAmount * kFullBendRate;
    player.SetTempo(bend);
    // A bend started by other means (the deck's bend buttons, a held key) has no pending stop
    // timer: whoever started it ends it. Reset leaves a timer that has fired off.
    if (myDJControllerJogWheelPitchBendStopTimer)
        myDJControllerJogWheelPitchBendStopTimer->Reset();
    ModDJControllers::NotifyControllers(
        QStringLiteral("PitchBendHasChanged"),
        {QStringLiteral("inPlayer"), deck, QStringLiteral("inBendAmount"), bend});
}

DJControllerJogWheelPitchBendStopTimer::DJControllerJogWheelPitchBendStopTimer(int deck)
    : ChannelIndex(deck) {
    SetPeriod(kPeriodMs);
    SetMode(ModeSingle);
}

void DJControllerJogWheelPitchBendStopTimer::Event_Action() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    Guarded([&] {
        RackDeck& player = rack->Checked<RackDeck>(RackControls::CDPlayer, ChannelIndex);
        if (player.PitchBendMode() == -1)
            player.EndPitchBendDown();
        else if (player.PitchBendMode() == 1)
            player.EndPitchBendUp();
    });
    // Also when the bend had already ended by other means.
    ModDJControllers::NotifyControllers(QStringLiteral("PitchBendHasFinished"),
                                        {QStringLiteral("inPlayer"), ChannelIndex});
}
