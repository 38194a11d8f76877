// Jog-wheel input: a wrapping counter read as movements, the build-up threshold in front of
// the jog, and the queueing of ticks on the decks' shared jog timers.
#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "core/Exceptions.h"
#include "core/time/Clock.h"
#include "roles/rack/Rack.h"

#include <cmath>
#include <cstdlib>

using namespace platform::script;

namespace {

// Arrays sized from a script's number: decks are 1-4, a few more are allowed for spare entries.
constexpr int32_t kMaxSensitivityDecks = 16;
// A build-up restarts at the first tick this long after the last tick that passed, microseconds.
constexpr double kBuildUpPauseUs = 250'000;

// Maps a 1-based deck number to a 0-based index, bounded by the array's present size. An empty
// array therefore rejects every deck.
size_t DeckEntry(const std::vector<int64_t>& entries, int32_t deck) {
    if (deck < 1 || size_t(deck) > entries.size())
        throw OutOfBoundsException(QStringLiteral("No jog-wheel sensitivity entry for deck %1").arg(deck));
    return size_t(deck - 1);
}

} // namespace

// Turns two readings of a counter running from 0 to `maximum` into a signed movement, taking the
// shorter way round. With maximum 127, going from 125 to 2 differs by -123, beyond half of 63, so
// the result is 128 - 125 + 2 = +5; going from 2 to 125 gives -5.
int32_t DJController::GetJogDeltaWithPotentialCrossover(int32_t newValue, int32_t lastValue,
                                                        int32_t maximum) const {
    // In 64 bits: the difference of two extreme readings does not fit in 32.
    const int64_t n = newValue, l = lastValue, m = maximum;
    const int64_t half = int64_t(std::floor(double(m) * 0.5));
    const int64_t difference = n - l;
    int64_t result = difference;
    if (std::llabs(difference) > half) {
        // The counter has `maximum` + 1 positions, 0 included. Without the 1, each wrap would come
        // out one step short.
        const int64_t wrapped = std::llabs((m + 1) - std::max(n, l) + std::min(n, l));
        // A lower new reading after a wrap means the counter ran up past its top, so the movement
        // is forward.
        result = n < l ? wrapped : -wrapped;
    }
    // Keeps the low 32 bits, for odd arguments whose 64-bit result does not fit.
    const auto delta = int32_t(uint32_t(uint64_t(result)));
    if (ControllerWriteDebugMessages)
        Log(QStringLiteral("&&&& JogDelta of %1 from newValue of %2 and lastValue of %3")
                .arg(delta)
                .arg(newValue)
                .arg(lastValue));
    return delta;
}

// Sizes the three arrays and clears the entries of decks 1 to `decks`, dropping any build-up in
// progress. A refused count throws before anything is resized.
void DJController::InitialiseJogWheelSensitivityDetection(int32_t decks) {
    if (decks < 0 || decks > kMaxSensitivityDecks)
        throw OutOfBoundsException(QStringLiteral("Jog-wheel sensitivity for %1 decks").arg(decks));
    // Entry `decks` keeps what it held: it is cleared only when the arrays grow to it.
    const size_t count = size_t(decks) + 1;
    // The three arrays always get the same size here, so an index checked against one holds for
    // the others.
    JogWheelSensitivityBuildUp.resize(count, 0);
    JogWheelSensitivityLastStartTime.resize(count, 0);
    JogWheelSensitivityLastUsedActionTime.resize(count, 0);
    for (size_t i = 0; i + 1 < count; ++i) {
        JogWheelSensitivityBuildUp[i] = 0;
        JogWheelSensitivityLastStartTime[i] = 0;
        JogWheelSensitivityLastUsedActionTime[i] = 0;
    }
}

// Drops ticks until enough movement has built up, then passes each one on. With threshold 10 the
// sum must exceed 50: of three ticks of 20, the first two (20, 40) are dropped and the third (60)
// passes with its own 20 only. Dropped movement is not made up later.
void DJController::SensitiveProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment,
                                                   int32_t threshold, int32_t mode) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    const size_t i = DeckEntry(JogWheelSensitivityBuildUp, deck);
    const double now = double(Clock::Current().Microseconds());
    // A build-up restarts only after a tick of it has passed and the wheel then paused.
    if (now - JogWheelSensitivityLastUsedActionTime[i] > kBuildUpPauseUs &&
        JogWheelSensitivityLastStartTime[i] < JogWheelSensitivityLastUsedActionTime[i]) {
        JogWheelSensitivityBuildUp[i] = 0;
        JogWheelSensitivityLastStartTime[i] = now;
    }
    // Movement in either direction counts towards the threshold. Widening comes before the
    // absolute value because the lowest 32-bit number has no positive counterpart.
    JogWheelSensitivityBuildUp[i] += std::llabs(int64_t(increment));
    // A stuttering deck takes ticks below the threshold too, though they still add to the
    // build-up.
    const bool passes = JogWheelSensitivityBuildUp[i] > int64_t(threshold) * 5 ||
                        rack->Checked<RackDeck>(RackControls::CDPlayer, deck).IsStuttering();
    if (!passes)
        return;
    JogWheelSensitivityLastUsedActionTime[i] = now;
    ProcessJogWheelCommand(deck, elementID, increment, now, mode);
}

// Queues a tick on the deck's shared timer and arms that timer if it is off. The movement itself
// happens later, when the timer fires and runs ProcessStack.
void DJController::ProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment,
                                          double timeReceived, int32_t mode) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || rack->Checked<RackDeck>(RackControls::CDPlayer, deck).Hidden())
        return;
    // Mode 0 is track search and 1 is pitch bend; a tick with another mode is dropped without an
    // error.
    if (mode != 0 && mode != 1)
        return;
    if (deck < 1 || deck > 4)
        throw OutOfBoundsException(QStringLiteral("No jog timers for deck %1").arg(deck));
    // These timers are indexed by the deck number itself, unlike the sensitivity arrays, which use
    // deck - 1.
    DJControllerJogWheelTimer* timer =
        mode == 0 ? static_cast<DJControllerJogWheelTimer*>(
                        Registry().DJControllerJogWheelTrackSearchTimers[size_t(deck)].get())
                  : Registry().DJControllerJogWheelPitchBendTimers[size_t(deck)].get();
    if (timer == nullptr)
        throw NilObjectException(QStringLiteral("Deck %1 has no jog timers").arg(deck));
    // Queued before the mode is looked at, so a timer already armed works off this tick in its
    // coming pass.
    timer->CommandStack.push_back({elementID, increment, timeReceived});
    if (timer->Mode() != Timer::ModeOff)
        return;
    // The -1 makes the first tick of the new pass move at once instead of being merged. Both
    // fields are reset only while the timer is off, so a pending pass keeps its state.
    timer->LastProcessedCommandMicroseconds = -1;
    timer->NextMovementAmount = 0;
    timer->SetMode(Timer::ModeSingle);
}

void DJController::AddJogWheelInputRows(ControllerInterface& table) {
    const Type integer = Scalar(TypeKind::Int32);
    const Type variant = Scalar(TypeKind::Variant);
    const Type real = Scalar(TypeKind::Double);
    const Type none = Scalar(TypeKind::Void);
    table.AddOperation("GetJogDeltaWithPotentialCrossover", {integer, integer, integer}, integer,
                       [](DJController& controller, std::span<Value> arguments) {
                           return IntegerValue(TypeKind::Int32, controller.GetJogDeltaWithPotentialCrossover(
                                                                    int32_t(arguments[0].integer),
                                                                    int32_t(arguments[1].integer),
                                                                    int32_t(arguments[2].integer)));
                       });
    table.AddOperation("InitialiseJogWheelSensitivityDetection", {integer}, none,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.InitialiseJogWheelSensitivityDetection(int32_t(arguments[0].integer));
                           return Value();
                       });
    table.AddOperation("SensitiveProcessJogWheelCommand", {integer, variant, integer, integer, integer}, none,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.SensitiveProcessJogWheelCommand(
                               int32_t(arguments[0].integer), arguments[1], int32_t(arguments[2].integer),
                               int32_t(arguments[3].integer), int32_t(arguments[4].integer));
                           return Value();
                       });
    // Here the caller supplies the receive time. It must be in microseconds, since the timer
    // compares the gaps between ticks with kMergeWindowUs.
    table.AddOperation("ProcessJogWheelCommand", {integer, variant, integer, real, integer}, none,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.ProcessJogWheelCommand(int32_t(arguments[0].integer), arguments[1],
                                                             int32_t(arguments[2].integer), arguments[3].real,
                                                             int32_t(arguments[4].integer));
                           return Value();
                       });
}
