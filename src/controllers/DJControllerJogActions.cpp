// The jog wheel, shuttle and track position actions: single steps of the deck's on-screen
// wheel and position slider, as the mouse makes them.
#include "audio/environment/ModAmbiro.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerDeckFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace platform::script;

namespace {

RackJogWheel& Wheel(const Rack& rack, int deck) {
    return rack.Checked<RackJogWheel>(RackControls::CDJogWheel, deck);
}

// A product of two script Integers, held to the Integer range rather than overflowing.
int SaturatedProduct(int a, int b) {
    const int64_t product = int64_t(a) * int64_t(b);
    return int(
        std::clamp<int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Degrees of the ring for a shuttle position: -1 and 1 are its two stops. Beyond them the
// position is held first, so that no product leaves the range of a whole number.
int ShuttleDegrees(double position) {
    return int(std::lround(std::clamp(position, -1.0, 1.0) * 120.0));
}

// Moves deck `deck`'s playback by whole seconds, held at the start, dropped past the end.
void MovePositionByAmount(RackDeck& deck, int index, int seconds) {
    AMB_Base& environment = *ModAmbiro::Ambiro;
    double target = std::max(0.0, environment.GetPosition(index) + seconds);
    // Past the end the move is dropped: the deck neither ends its track nor changes it.
    if (target >= environment.GetDuration(index))
        return;
    if (deck.IsStuttering()) {
        deck.MoveStutterToPosition(target);
    } else {
        environment.SetPosition(index, target);
        deck.DrawTime(true);
    }
}

} // namespace

void DJControllerActions::Shared_JogWheel_MoveByAmount(int amount, int deck, int multiplier) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || DeckFrame::Deck(*rack, deck).Hidden() ||
        !Shared_CDPlayer_NotLockedWhilstLoading(deck))
        return;
    Wheel(*rack, deck).AutoMoveInnerDial(SaturatedProduct(amount, multiplier));
}

void DJControllerActions::Shared_JogWheel_Stop(int deck) {
    const Rack* rack = ModPrefs::myRack();
    // No loading test: a wheel stops also while its deck loads.
    if (rack != nullptr && !DeckFrame::Deck(*rack, deck).Hidden())
        Wheel(*rack, deck).JogWheelStop();
}

namespace DeckFrame {

void AddJogAndPositionActions(ControllerInterface& table) {
    table.AddOperation("JogWheel_MoveByAmount", {kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           DJControllerActions::Shared_JogWheel_MoveByAmount(
                               Int(arguments[0]), Int(arguments[1]), controller.AngleMoveMultiplier());
                           return Value();
                       });
    table.AddOperation(
        "JogWheel_IsMoving", {kInteger}, kBoolean, [](DJController&, std::span<Value> arguments) {
            const Rack* rack = ModPrefs::myRack();
            return BooleanValue(rack != nullptr && Wheel(*rack, Int(arguments[0])).MovingInnerDial());
        });
    table.AddOperation(
        "ShuttleWheel_IsMoving", {kInteger}, kBoolean, [](DJController&, std::span<Value> arguments) {
            const Rack* rack = ModPrefs::myRack();
            return BooleanValue(rack != nullptr && Wheel(*rack, Int(arguments[0])).MovingOuterDial());
        });
    table.AddOperation("ShuttleWheel_Stop", {kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           const int deck = Int(arguments[0]);
                           if (Rack* rack = Passing(controller, deck, kVisible))
                               Wheel(*rack, deck).JogWheelStop();
                           return Value();
                       });
    table.AddOperation("ShuttleWheel_MoveByAmount", {kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           const int deck = Int(arguments[1]);
                           if (Rack* rack = Passing(controller, deck, kVisible | kNotLoading))
                               Wheel(*rack, deck).AutoMoveOuterDialByAmount(Int(arguments[0]));
                           return Value();
                       });
    table.AddOperation("ShuttleWheel_MoveToPosition", {kDouble, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           const double position = arguments[0].real;
                           const int deck = Int(arguments[1]);
                           Rack* rack = Passing(controller, deck, kVisible | kNotLoading);
                           if (rack == nullptr || std::isnan(position))
                               return Value();
                           // Exactly 0 lets the ring go; any other position holds it, even
                           // one that rounds to the centre.
                           if (position == 0)
                               Wheel(*rack, deck).JogWheelStop();
                           else
                               Wheel(*rack, deck).AutoMoveOuterDialToPosition(ShuttleDegrees(position));
                           return Value();
                       });
    table.AddOperation("CDPlayer_MovePositionByAmount", {kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           const int deck = Int(arguments[1]);
                           if (Rack* rack = Passing(controller, deck, kVisible | kTrack | kNotLoading))
                               MovePositionByAmount(Deck(*rack, deck), deck, Int(arguments[0]));
                           return Value();
                       });
    table.AddOperation("CDPlayer_MoveToPositionFraction", {kDouble, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           const double fraction = arguments[0].real;
                           const int deck = Int(arguments[1]);
                           Rack* rack = Passing(controller, deck, kVisible | kTrack | kNotLoading);
                           // A fraction outside the track is held to its ends; NaN names no place.
                           if (rack != nullptr && !std::isnan(fraction))
                               rack->Checked<RackTrackPosition>(RackControls::CDTrackPositionSlider, deck)
                                   .AutoMoveToPositionFraction(std::clamp(fraction, 0.0, 1.0));
                           return Value();
                       });
}

} // namespace DeckFrame
