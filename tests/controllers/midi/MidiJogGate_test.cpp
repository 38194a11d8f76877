// The MIDI jog gate: a tick less than 100 ms after the tick that started a deck's jog timer of
// its kind is dropped. On the test rack's fakes and a stepped clock.
#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "core/Exceptions.h"
#include "support/qt/FakeRack.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using platform::script::Value;

struct MidiJogGate : ::testing::Test {
    MidiJogGate() {
        ModDJControllers::MakeJogTimers(registry);
        controller = std::make_shared<DJControllerMIDI>(registry);
        controller->InitialiseMIDIJogWheelMovement(4);
    }
    DJControllerJogWheelTimer& Timer(int mode, int deck = 1) {
        return mode == 0 ? static_cast<DJControllerJogWheelTimer&>(
                               *registry.DJControllerJogWheelTrackSearchTimers[size_t(deck)])
                         : *registry.DJControllerJogWheelPitchBendTimers[size_t(deck)];
    }
    std::vector<double>& Times(int mode) {
        return mode == 0 ? controller->lastJogWheelTrackSearchMovementTimes
                         : controller->lastJogWheelPitchBendMovementTimes;
    }

    SteppedClock clock;
    testsupport::FakeRack rack;
    DJControllerRegistry registry;
    std::shared_ptr<DJControllerMIDI> controller;
};

TEST_F(MidiJogGate, DropsTicksWithin100msOfTheTickThatStartedTheTimer) {
    struct Tick {
        double timeUs;
        bool timerStoppedBefore; // the timer has worked off its ticks by then
        size_t queued;           // ticks on the timer afterwards
        double stored;           // the time entry afterwards
    };
    const Tick ticks[] = {
        {1'000'000, false, 1, 1'000'000}, // idle: queued, starts the timer, stored
        {1'050'000, false, 1, 1'000'000}, // too soon: dropped
        {1'099'999, false, 1, 1'000'000},
        {1'100'000, false, 2, 1'000'000}, // exactly 100 ms passes; running: queued, time kept
        {1'150'000, false, 3, 1'000'000}, // still measured from the tick that started it
        {1'200'000, true, 1, 1'200'000},  // stopped by then: starts it again, stored
        {1'250'000, false, 1, 1'200'000},
        {std::nan(""), false, 1, 1'200'000}, // not a time: dropped, the gate stays
    };
    for (const int mode : {0, 1}) {
        const int other = 1 - mode;
        for (const Tick& tick : ticks) {
            if (tick.timerStoppedBefore) {
                Timer(mode).SetMode(Timer::ModeOff);
                Timer(mode).CommandStack.clear();
            }
            controller->ProcessJogWheelCommand(1, Value(), 3, tick.timeUs, mode);
            EXPECT_EQ(Timer(mode).CommandStack.size(), tick.queued) << mode << " " << tick.timeUs;
            EXPECT_EQ(Times(mode)[1], tick.stored) << mode << " " << tick.timeUs;
            EXPECT_NE(Timer(mode).Mode(), Timer::ModeOff);
            // The other kind's timer and times are not touched.
            EXPECT_TRUE(Timer(other).CommandStack.empty());
            EXPECT_EQ(Times(other)[1], 0);
        }
        Timer(mode).SetMode(Timer::ModeOff);
        Timer(mode).CommandStack.clear();
        controller->InitialiseMIDIJogWheelMovement(4);
    }
}

TEST_F(MidiJogGate, IgnoresTicksItCannotGate) {
    struct Case {
        const char* what;
        int32_t deck;
        int32_t mode;
    };
    const Case cases[] = {
        {"mode 2", 1, 2},
        {"deck 0", 0, 0},
        {"deck 5", 5, 0},
        {"deck -1", -1, 1},
        {"deck INT_MAX", INT_MAX, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NO_THROW(controller->ProcessJogWheelCommand(c.deck, Value(), 3, 1'000'000, c.mode)) << c.what;
        for (int deck = 1; deck <= 4; ++deck)
            for (const int mode : {0, 1})
                EXPECT_TRUE(Timer(mode, deck).CommandStack.empty()) << c.what;
    }
    // Arrays for two decks only: deck 3 has no entry.
    controller->InitialiseMIDIJogWheelMovement(2);
    controller->ProcessJogWheelCommand(3, Value(), 3, 1'000'000, 0);
    EXPECT_TRUE(Timer(0, 3).CommandStack.empty());
    // A hidden deck, and no rack window.
    rack.Deck(2).hidden = true;
    controller->ProcessJogWheelCommand(2, Value(), 3, 1'000'000, 0);
    EXPECT_TRUE(Timer(0, 2).CommandStack.empty());
    EXPECT_EQ(Times(0)[2], 0);
}

TEST(MidiJogGateArrays, AreSizedForZeroToSixteenDecksAndKeepTheirLastEntry) {
    DJControllerRegistry registry;
    DJControllerMIDI controller(registry);
    for (const int32_t decks : {-1, 17, INT_MAX, INT_MIN})
        EXPECT_THROW(controller.InitialiseMIDIJogWheelMovement(decks), OutOfBoundsException) << decks;
    EXPECT_TRUE(controller.lastJogWheelTrackSearchMovementTimes.empty());
    controller.InitialiseMIDIJogWheelMovement(2);
    EXPECT_EQ(controller.lastJogWheelTrackSearchMovementTimes, (std::vector<double>{0, 0, 0}));
    controller.lastJogWheelTrackSearchMovementTimes = {5, 6, 7};
    controller.lastJogWheelPitchBendMovementTimes = {5, 6, 7};
    controller.InitialiseMIDIJogWheelMovement(2);
    EXPECT_EQ(controller.lastJogWheelTrackSearchMovementTimes, (std::vector<double>{0, 0, 7}));
    EXPECT_EQ(controller.lastJogWheelPitchBendMovementTimes, (std::vector<double>{0, 0, 7}));
    controller.InitialiseMIDIJogWheelMovement(0);
    EXPECT_EQ(controller.lastJogWheelPitchBendMovementTimes, (std::vector<double>{0}));
}

} // namespace
