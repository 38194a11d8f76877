// Jog-wheel input: counter readings taken as movements, the build-up threshold, and ticks
// queued on the decks' shared jog timers, on the test rack's fakes and a stepped clock.
#include "ControllerFixture.h"

#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "core/Exceptions.h"
#include "support/qt/FakeRack.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace controllertest;
using platform::script::Value;

// Writes down the ticks the threshold passes on, through the controller's own operation.
class PassedTicks : public DJController {
public:
    using DJController::DJController;
    std::vector<std::pair<int32_t, double>> passed; // increment, time received
    void ProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment, double timeReceived,
                                int32_t mode) override {
        // Recorded before the base class runs, so a tick that the base class then declines to
        // queue still counts as passed here.
        passed.emplace_back(increment, timeReceived);
        DJController::ProcessJogWheelCommand(deck, elementID, increment, timeReceived, mode);
    }
    std::vector<int32_t> Increments() const {
        std::vector<int32_t> increments;
        for (const auto& [increment, time] : passed)
            increments.push_back(increment);
        return increments;
    }
};

// Members are built in declared order, so the stepped clock and the rack exist before the timers
// and the controller and are destroyed after them. The constructor fills the registry with jog
// timers first, because queueing a tick looks up the deck's timer there.
struct JogInput : ::testing::Test {
    JogInput() {
        ModDJControllers::MakeJogTimers(registry);
        controller = std::make_shared<PassedTicks>(registry);
        controller->SetUniqueID("JOGS");
    }
    // Deck numbers index the array directly. Ticks of mode 0 land on these timers, ticks of mode 1
    // on the pitch-bend ones.
    DJControllerJogWheelTimer& SearchTimer(int deck) {
        return *registry.DJControllerJogWheelTrackSearchTimers[size_t(deck)];
    }
    DJControllerJogWheelTimer& BendTimer(int deck) {
        return *registry.DJControllerJogWheelPitchBendTimers[size_t(deck)];
    }
    // Reads the stack without emptying it. The tests that use it don't advance the clock, so no
    // timer has fired and worked off the ticks.
    std::vector<int32_t> Queued(DJControllerJogWheelTimer& timer) {
        std::vector<int32_t> increments;
        for (const DJControllerJogWheelCommand& command : timer.CommandStack)
            increments.push_back(command.Increment);
        return increments;
    }

    SteppedClock clock;
    testsupport::FakeRack rack;
    DJControllerRegistry registry;
    std::shared_ptr<PassedTicks> controller;
};

TEST(JogDelta, ReadsAWrappingCounterAsASignedMovement) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry, "JOGS", false);
    struct Case {
        // `maximum` is the highest reading, so the counter has maximum + 1 positions: 2 after 125
        // with a maximum of 127 is 2 - 125 + 128 = 5.
        int32_t newValue, lastValue, maximum, delta;
    };
    // A step of half the positions or more is taken as a turn the other way. With 128 positions,
    // 65 after 2 stays 63, while 66 after 2 is 64 and becomes 64 - 128 = -64. With 256 positions
    // the same edge lies between 127 and 128.
    const Case cases[] = {
        {2, 125, 127, 5},
        {125, 2, 127, -5},
        {65, 2, 127, 63},
        {66, 2, 127, -64},
        {0, 127, 127, 1},
        {127, 0, 127, -1},
        {127, 0, 255, 127},
        {128, 0, 255, -128},
        {10, 10, 127, 0},
        // Extreme readings: computed in 64 bits and wrapped to 32, never undefined.
        {INT_MAX, INT_MIN, INT_MAX, -INT_MAX},
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, INT_MIN, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newValue) + " after " + std::to_string(c.lastValue));
        EXPECT_EQ(controller->GetJogDeltaWithPotentialCrossover(c.newValue, c.lastValue, c.maximum), c.delta);
    }
}

TEST(JogDelta, LogsEachDeltaWithDebugMessages) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    ConsoleCapture console;
    controller->GetJogDeltaWithPotentialCrossover(125, 2, 127);
    EXPECT_EQ(Texts(console),
              QStringList{QStringLiteral("&&&& JogDelta of -5 from newValue of 125 and lastValue of 2")});
}

TEST_F(JogInput, SensitivityIsSizedOnlyForAFewDecks) {
    for (const int32_t decks : {-1, 17, INT_MAX})
        EXPECT_THROW(controller->InitialiseJogWheelSensitivityDetection(decks), OutOfBoundsException)
            << decks;
    // A refused count leaves the build-up array unsized, which is why the next call finds no
    // entry.
    EXPECT_TRUE(controller->JogWheelSensitivityBuildUp.empty());
    // No entry for deck 1 yet: the script's call fails, nothing is queued.
    EXPECT_THROW(controller->SensitiveProcessJogWheelCommand(1, Value(), 5, 0, 0), OutOfBoundsException);
    controller->InitialiseJogWheelSensitivityDetection(2);
    // Two decks give three entries, and a deck's entry sits at its number minus one, so deck 4 is
    // the first without one.
    EXPECT_EQ(controller->JogWheelSensitivityBuildUp.size(), 3u);
    EXPECT_THROW(controller->SensitiveProcessJogWheelCommand(4, Value(), 5, 0, 0), OutOfBoundsException);
    // With a threshold of 0 a tick of 5 would pass at once, so the empty stack shows that the
    // failed lookup comes before the queueing.
    EXPECT_TRUE(SearchTimer(1).CommandStack.empty());
}

TEST_F(JogInput, ABuildUpPassesTicksOnceItExceedsFiveTimesTheThreshold) {
    controller->InitialiseJogWheelSensitivityDetection(4);
    struct Tick {
        int64_t afterUs; // since the tick before
        int32_t increment;
        bool passes;
    };
    // With a threshold of 4 the build-up must exceed 20. It adds sizes without their signs: the
    // four ticks of 5 make exactly 20 and are held, and the tick of 1 makes 21. Each passed tick
    // restarts the 250 ms, so the tick of 2 still passes 450 ms after the build-up was exceeded.
    const Tick ticks[] = {
        {0, 5, false},         {10'000, -5, false},
        {1'000'000, 5, false},                     // a build-up never restarts before it passed
        {10'000, 5, false},    {10'000, 1, true},  // 21 > 20: passes with its own increment
        {200'000, -3, true},   {250'000, 2, true}, // not more than 250 ms after the last passed tick
        {250'001, 7, false},   {1, 14, true},      // a new build-up holds 7, then 21
    };
    std::vector<int32_t> passed;
    for (const Tick& tick : ticks) {
        clock.AdvanceUs(tick.afterUs);
        controller->SensitiveProcessJogWheelCommand(2, Value(), tick.increment, 4, 0);
        if (tick.passes)
            passed.push_back(tick.increment);
        // The whole list is compared after each tick, so a held tick that slipped through shows up
        // at once.
        EXPECT_EQ(controller->Increments(), passed) << "after the tick of " << tick.increment;
    }
    // The time passed on is the clock's reading at the call, here 1,730,002 microseconds after the
    // first tick.
    EXPECT_EQ(controller->passed.back().second, double(clock.Microseconds()));
}

TEST_F(JogInput, AStutteringDeckOrAZeroThresholdPassesTheFirstTick) {
    controller->InitialiseJogWheelSensitivityDetection(4);
    // The limit is 5 x 0 = 0 and must be exceeded, so a tick of 0 is held and a tick of 1 passes.
    controller->SensitiveProcessJogWheelCommand(1, Value(), 0, 0, 0);
    controller->SensitiveProcessJogWheelCommand(1, Value(), 1, 0, 0);
    EXPECT_EQ(Queued(SearchTimer(1)), std::vector<int32_t>{1}) << "a first tick of 0 is dropped";
    // Stuttering bypasses the threshold: even a tick of 0 passes against a limit of 5000.
    rack.Deck(3).isStuttering = true;
    controller->SensitiveProcessJogWheelCommand(3, Value(), 0, 1000, 1);
    controller->SensitiveProcessJogWheelCommand(3, Value(), 2, 1000, 1);
    EXPECT_EQ(Queued(BendTimer(3)), (std::vector<int32_t>{0, 2}));
    // A hidden deck's tick still counts and passes; only the queueing drops it.
    rack.Deck(4).hidden = true;
    controller->SensitiveProcessJogWheelCommand(4, Value(), 1, 0, 0);
    EXPECT_EQ(controller->Increments(), (std::vector<int32_t>{1, 0, 2, 1}));
    EXPECT_TRUE(SearchTimer(4).CommandStack.empty());
    // Deck 3's entry is at index 2, and its ticks of 0 and 2 add up to 2 although neither had to
    // wait for a build-up.
    EXPECT_EQ(controller->JogWheelSensitivityBuildUp[2], 2) << "the build-up still grows";
}

TEST_F(JogInput, TicksQueueOnTheDecksTimerAndOnlyTheFirstArmsIt) {
    controller->ProcessJogWheelCommand(1, Value(), 3, 100, 1);
    // Marker values: if the second tick armed the timer again, it would clear them.
    BendTimer(1).LastProcessedCommandMicroseconds = 7;
    BendTimer(1).NextMovementAmount = 9;
    controller->ProcessJogWheelCommand(1, Value(), -4, 200, 1);
    EXPECT_EQ(Queued(BendTimer(1)), (std::vector<int32_t>{3, -4}));
    EXPECT_EQ(BendTimer(1).Mode(), Timer::ModeSingle);
    EXPECT_EQ(BendTimer(1).LastProcessedCommandMicroseconds, 7) << "the second tick clears nothing";
    EXPECT_EQ(BendTimer(1).NextMovementAmount, 9);

    // A hidden deck, mode 2 and no rack leave the timers alone.
    rack.Deck(2).hidden = true;
    controller->ProcessJogWheelCommand(2, Value(), 1, 0, 0);
    controller->ProcessJogWheelCommand(3, Value(), 1, 0, 2);
    ModPrefs::SetMyRack(nullptr);
    controller->ProcessJogWheelCommand(4, Value(), 1, 0, 0);
    ModPrefs::SetMyRack(&rack);
    // Decks 2 to 4 each met one of the three cases above, so one loop covers them.
    for (int deck = 2; deck <= 4; ++deck) {
        EXPECT_TRUE(SearchTimer(deck).CommandStack.empty()) << deck;
        EXPECT_TRUE(BendTimer(deck).CommandStack.empty()) << deck;
        EXPECT_EQ(SearchTimer(deck).Mode(), Timer::ModeOff) << deck;
    }
    // A deck the rack lacks fails at its lookup.
    EXPECT_THROW(controller->ProcessJogWheelCommand(0, Value(), 1, 0, 0), NilObjectException);
    EXPECT_THROW(controller->ProcessJogWheelCommand(5, Value(), 1, 0, 0), NilObjectException);
}

} // namespace
