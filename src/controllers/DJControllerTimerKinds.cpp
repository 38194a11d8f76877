#include "controllers/DJControllerTimerKinds.h"

#include "audio/ModOutputs.h"
#include "controllers/DJControllerActions.h"
#include "core/time/Clock.h"
#include "prefs/ModPrefs.h"
#include "subsystems/ModDJControllers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int ClampedToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A step: multiplier x direction, kept within the Integer range (a script may pass any
// direction, and Shift makes the multiplier 65535).
int Step(int multiplier, int direction) {
    return ClampedToInt(int64_t(multiplier) * direction);
}

Rack* MixerRack() {
    Rack* rack = ModPrefs::myRack();
    return rack != nullptr && ModOutputs::UseInternalMixer() ? rack : nullptr;
}

// The rack, while deck `deck` is not loading a track (asked of the timer's controller).
Rack* UnlockedDeckRack(DJControllerActions& controller, int deck) {
    Rack* rack = ModPrefs::myRack();
    return rack != nullptr && controller.CDPlayer_NotLockedWhilstLoading(deck) ? rack : nullptr;
}

} // namespace

void DJControllerTimerTwister::KeyStillDownAction() {
    if (Rack* rack = MixerRack())
        rack->Checked<RackKnob>(Knob(), ChannelIndex)
            .AutoMoveTwisterByAmount(Step(myController->MoveMultiplier(), Direction));
}

void DJControllerTimerVolumeSlider::KeyStillDownAction() {
    if (Rack* rack = MixerRack())
        rack->Checked<RackFader>(RackControls::ChannelVolSlider, ChannelIndex)
            .AutoMoveKnobByAmount(Step(myController->MoveMultiplier(), Direction));
}

void DJControllerTimerCrossfaderSlider::KeyStillDownAction() {
    if (ModPrefs::myRack() == nullptr)
        return;
    if (ModOutputs::UseCrossfader())
        ModPrefs::myRack()
            ->Checked<RackCrossfader>(RackControls::CrossFader)
            .AutoMoveKnobByAmount(Step(myController->MoveMultiplier(), Direction));
    // Also when nothing moved: the controllers follow the held button.
    ModDJControllers::NotifyControllers(QStringLiteral("CrossfaderHasChanged"));
}

void DJControllerTimerCrossfaderSlider::KeyUpAction() {
    ModDJControllers::NotifyControllers(QStringLiteral("CrossfaderHasFinished"));
}

void DJControllerTimerTempoSlider::KeyStillDownAction() {
    // Neither a hidden nor a loading deck stops a held tempo button.
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    RackTempoFader& fader = rack->Checked<RackTempoFader>(RackControls::CDTempoSlider, ChannelIndex);
    fader.MovePrecisely(Step(myController->MoveMultiplier(), Direction));
    ModDJControllers::NotifyControllers(
        QStringLiteral("TempoSliderHasChanged"),
        {QStringLiteral("inPlayer"), ChannelIndex, QStringLiteral("inTempo"), fader.knobVal1000to1000()});
}

void DJControllerTimerTempoSlider::KeyUpAction() {
    ModDJControllers::NotifyControllers(QStringLiteral("TempoSliderHasFinished"),
                                        {QStringLiteral("inPlayer"), ChannelIndex});
}

void DJControllerTimerJogWheel::KeyStillDownAction() {
    if (Rack* rack = UnlockedDeckRack(*myController, ChannelIndex))
        rack->Checked<RackJogWheel>(RackControls::CDJogWheel, ChannelIndex)
            .AutoMoveInnerDial(Step(myController->AngleMoveMultiplier(), Direction));
}

void DJControllerTimerJogWheel::KeyUpAction() {
    if (Rack* rack = UnlockedDeckRack(*myController, ChannelIndex))
        rack->Checked<RackJogWheel>(RackControls::CDJogWheel, ChannelIndex).JogWheelStop();
}

void DJControllerTimerShuttleWheel::KeyStillDownAction() {
    Rack* rack = UnlockedDeckRack(*myController, ChannelIndex);
    if (rack == nullptr)
        return;
    // The same place on every tick: the deck keeps one shuttle speed while it is held. The
    // wheel holds the ring within +-120 degrees.
    const int64_t position =
        int64_t(Direction) * 5 + int64_t(Step(myController->AngleMoveMultiplier(), Direction)) * 2;
    rack->Checked<RackJogWheel>(RackControls::CDJogWheel, ChannelIndex)
        .AutoMoveOuterDialToPosition(ClampedToInt(position));
}

void DJControllerTimerShuttleWheel::KeyUpAction() {
    if (Rack* rack = UnlockedDeckRack(*myController, ChannelIndex))
        rack->Checked<RackJogWheel>(RackControls::CDJogWheel, ChannelIndex).JogWheelStop();
}

void DJControllerTimerPitchBend::KeyStillDownAction() {
    Rack* rack = UnlockedDeckRack(*myController, ChannelIndex);
    if (rack == nullptr)
        return;
    RackDeck& deck = rack->Checked<RackDeck>(RackControls::CDPlayer, ChannelIndex);
    // Whoever ended the bend (an emptied deck) has the remaining ticks do nothing.
    const int mode = deck.PitchBendMode();
    if (mode == 0)
        return;
    const double held = (double(Clock::Current().Microseconds()) - deck.PitchBendStartTime()) / 1'000'000.0;
    const double bend = mode * std::min(kMaxBend, held * kBendPerSecond);
    deck.SetTempo(bend);
    ModDJControllers::NotifyControllers(
        QStringLiteral("PitchBendHasChanged"),
        {QStringLiteral("inPlayer"), ChannelIndex, QStringLiteral("inBendAmount"), bend});
}

void DJControllerTimerPitchBend::KeyUpAction() {
    // Ends the bend even while the deck loads a track.
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    RackDeck& deck = rack->Checked<RackDeck>(RackControls::CDPlayer, ChannelIndex);
    if (Direction == -1)
        deck.EndPitchBendDown();
    else
        deck.EndPitchBendUp();
    ModDJControllers::NotifyControllers(QStringLiteral("PitchBendHasFinished"),
                                        {QStringLiteral("inPlayer"), ChannelIndex});
}
