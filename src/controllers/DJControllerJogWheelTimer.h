#pragma once
// The per-deck jog-wheel timers every controller shares: one turns queued jog ticks into
// track-search moves of the deck's wheel, the other into a temporary pitch bend. Start-up
// makes one of each per deck, off and with period 0, before any bundle loads; jog input arms
// them. A timer that fires works off every tick queued by then, merging ticks that follow the
// last movement closer than kMergeWindowUs into one movement. Main thread only.
#include "core/time/Timer.h"
#include "script/Value.h"

#include <cstdint>
#include <deque>
#include <memory>

// One queued jog tick.
struct DJControllerJogWheelCommand {
    platform::script::Value ElementID; // travels with the tick; the timers do not read it
    int32_t Increment = 0;             // signed movement, degrees of the wheel
    double TimeReceived = 0;           // microseconds of the clock in use
};

class DJControllerJogWheelTimer : public Timer {
public:
    // Ticks closer than this to the last movement are held back and merged, microseconds.
    static constexpr double kMergeWindowUs = 250'000;

    explicit DJControllerJogWheelTimer(int deck);

    // The queued ticks, oldest first.
    std::deque<DJControllerJogWheelCommand> CommandStack;
    // TimeReceived of the last tick turned into a movement in this pass; -1 before the first.
    double LastProcessedCommandMicroseconds = -1;
    // The increments held back and not yet moved. Kept in 64 bits: a burst of extreme ticks
    // must not overflow; it is held to the Integer range when it moves.
    int64_t NextMovementAmount = 0;
    // The timer's deck, 1 to 4.
    int ChannelIndex;

    // Works off the whole stack and ends with one Action_Stop.
    void ProcessStack();

protected:
    void Event_Action() override;
    // What a movement and the end of a pass mean for the timer's kind; nothing here.
    virtual void Action_MoveByAmount(int32_t amount, int deck);
    virtual void Action_Stop(int deck);

private:
    void MoveBy(int64_t amount);
};

class DJControllerJogWheelTrackSearchTimer : public DJControllerJogWheelTimer {
public:
    using DJControllerJogWheelTimer::DJControllerJogWheelTimer;

protected:
    // Turns the deck's inner dial, unless the deck is hidden or loading; stops its wheel.
    void Action_MoveByAmount(int32_t amount, int deck) override;
    void Action_Stop(int deck) override;
};

// Ends a jog bend of its deck 100 ms after the last movement, and tells the controllers.
class DJControllerJogWheelPitchBendStopTimer : public Timer {
public:
    static constexpr int kPeriodMs = 100;
    explicit DJControllerJogWheelPitchBendStopTimer(int deck);
    int ChannelIndex;

protected:
    void Event_Action() override;
};

class DJControllerJogWheelPitchBendTimer : public DJControllerJogWheelTimer {
public:
    // Wheel degrees of a full bend, and the rate offset of a full bend (0.32 is +32 %).
    static constexpr double kDegreesPerFullBend = 400;
    static constexpr double kFullBendRate = 0.32;

    using DJControllerJogWheelTimer::DJControllerJogWheelTimer;

    // The deck's current jog bend, -1 to 1; 0 at the start of every jog bend.
    double PitchBendAmount = 0;
    // The stop timer of the current or last jog bend; null before the deck's first.
    std::unique_ptr<DJControllerJogWheelPitchBendStopTimer> myDJControllerJogWheelPitchBendStopTimer;

protected:
    // Starts a jog bend on an unbent deck, else changes the bend and tells the controllers.
    void Action_MoveByAmount(int32_t amount, int deck) override;
};
